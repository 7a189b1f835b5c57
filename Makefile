# The two commands of the README: `make run` and `make test`. Both install what a fresh
# Debian machine lacks first (apt-get update at most once, and only when something is
# missing; through sudo when not root).

PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev clang libclang-rt-14-dev valgrind xvfb openbox x11-utils \
            g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools googletest \
            wine64 wine

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-win
FUZZ_SECONDS ?= 30
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test test-main test-asan windows test-windows bench fuzz fuzz-smoke \
        memcheck clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' \
	        || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	    echo "Installing:$$missing"; \
	    $(SUDO) apt-get update && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Without a display the window cannot open: the program says so and ends with status 3.
# The words it would have shown come from tarabar-words then, with the ways to see it.
run: build
	@cd $(BUILD) && status=0 && ./tarabar || status=$$?; \
	if [ $$status -ne 3 ]; then exit $$status; fi; \
	echo; echo "20 words of 8 letters from tarabar-words, as one press in the window makes them:"; \
	./tarabar-words -n 20 -l 8 || exit $$?; \
	echo; echo "To see the window, run 'make run' where there is a display (a desktop session,"; \
	echo "ssh -X), or take a screenshot of it on a virtual display (import: apt-get install imagemagick):"; \
	echo "  xvfb-run -a sh -c '$(BUILD)/tarabar & sleep 2; import -window root tarabar.png; kill \$$!'"

test: test-main test-asan test-windows
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) --no-print-directory fuzz-smoke; \
	else echo "clang++ not found: fuzz smoke run skipped"; fi

test-main: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The library alone (no Qt) under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARABAR_GUI=OFF -DTARABAR_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The Windows programs, cross-built with mingw-w64 (cmake/mingw-w64-x86_64.cmake), beside
# table.txt in $(WIN_BUILD); they need only DLLs that Windows ships.
windows: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(WIN_BUILD) -j $(JOBS) --target programs

# Their tests under Wine, in a Wine prefix inside $(WIN_BUILD), made on first use.
test-windows: windows
	cmake --build $(WIN_BUILD) -j $(JOBS)
	ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARABAR_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

# Fuzz targets (libFuzzer, clang) under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTARABAR_GUI=OFF -DTARABAR_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every target for FUZZ_SECONDS on a scratch copy of its corpus, all at once; any finding fails.
# The scratch folder goes at the end; a finding's input stays in $(FUZZ_BUILD)/findings/.
fuzz-smoke: fuzz
	@set -e; pids=""; scratch=$$(mktemp -d); trap 'rm -rf "$$scratch"' EXIT; \
	mkdir -p $(FUZZ_BUILD)/findings; \
	for c in fuzz/corpus/*/; do \
	    [ -d "$$c" ] || continue; t=$$(basename $$c); exe=$(FUZZ_BUILD)/fuzz/fuzz_$$t; \
	    [ -x $$exe ] || { echo "missing fuzz target $$exe"; exit 1; }; \
	    mkdir $$scratch/$$t; \
	    $$exe -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- $$scratch/$$t $$c \
	        >$$scratch/$$t.log 2>&1 & pids="$$pids $$!:$$t"; \
	done; \
	fail=0; for p in $$pids; do \
	    if wait $${p%%:*}; then echo "fuzz $${p#*:}: ok ($$(grep -o 'stat::number_of_executed_units: *[0-9]*' $$scratch/$${p#*:}.log | grep -o '[0-9]*$$') runs)"; \
	    else echo "fuzz $${p#*:}: FINDING"; tail -40 $$scratch/$${p#*:}.log; fail=1; fi; \
	done; exit $$fail

# The whole suite under valgrind memcheck; only Qt's own leaks are suppressed. Valgrind
# computes long double in 64 bits, so the tests of the 80-bit range are left to the others.
MEMCHECK_SKIP ?= Utils.ExtendedWrittenIn23Characters:Utils.WrittenFloatsReadBack:Utils.StrToExtendedWrittenFormMatchesGeneralParse
memcheck: build
	@set -e; fail=0; \
	for t in $$(find $(BUILD)/tests -type f -executable -name '*_tests' | sort); do \
	    echo "memcheck $$t"; \
	    QT_QPA_PLATFORM=offscreen valgrind --quiet --error-exitcode=99 --leak-check=full \
	        --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
	        --suppressions=tests/valgrind-qt.supp $$t --gtest_brief=1 \
	        --gtest_filter=-$(MEMCHECK_SKIP) || fail=1; \
	done; exit $$fail

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
