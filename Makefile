# The two commands of the README: `make run` and `make test`. Both install what a fresh
# Debian machine lacks first (apt-get update at most once, and only when something is
# missing; through sudo when not root).

# What building the programs and running the window needs (make run): the compiler and
# CMake, Qt with its Wayland platform, gettext's msgfmt, rsvg-convert for the icons.
RUN_PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-wayland libgl-dev gettext \
                librsvg2-bin
# What building the Debian package needs besides (make package).
DEB_PACKAGES := dpkg-dev debhelper
# What the tests, the other builds and the package's check need besides (make test).
TEST_PACKAGES := libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev \
                 clang-format valgrind xvfb openbox x11-utils weston locales dpkg-dev debhelper \
                 file lintian desktop-file-utils appstream g++-mingw-w64-x86-64-posix \
                 binutils-mingw-w64-x86-64 mingw-w64-tools wine64 wine libmpfr-dev wixl msitools \
                 emscripten chromium wmctrl
# What taking the pictures needs besides (make screenshot, make update-screenshots).
SCREENSHOT_PACKAGES := xvfb openbox x11-utils xdotool imagemagick faketime

BUILD      ?= build
ASAN_BUILD ?= build-asan
CLANG_ASAN_BUILD ?= build-clang-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-win
WASM_BUILD ?= build-wasm
WEB_BUILD  ?= build-web
FUZZ_SECONDS ?= 30
JOBS       ?= $(shell nproc)

# The package's version is the build's one version (CMake's project VERSION) less its fourth
# number; debian/changelog must agree, which the build checks.
VERSION := $(shell sed -n 's/^project.tarabar VERSION \([0-9]*\.[0-9]*\.[0-9]*\)\.[0-9]*.*/\1/p' CMakeLists.txt)
ARCH    := $(shell dpkg --print-architecture 2>/dev/null || echo amd64)
DEB_OUT := $(BUILD)/debian
DEB     := $(BUILD)/tarabar_$(VERSION)_$(ARCH).deb

.PHONY: all deps deps-run build run test test-main test-asan test-clang-asan windows \
        test-windows bench bench-windows fuzz fuzz-smoke memcheck screenshot \
        screenshot-windows update-screenshots clean package test-package package-windows \
        update-po format wasm test-wasm web run-web test-web screenshot-web web-npm bench-web

all: build

deps:
	@scripts/deps.sh $(RUN_PACKAGES) $(TEST_PACKAGES)

deps-run:
	@scripts/deps.sh $(RUN_PACKAGES)

# Everything, the tests included.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

# The programs alone: a build folder made here has no tests (nor GoogleTest to need); one
# made by make build keeps its tests for make test. Without a display the program says so
# (status 3) and tarabar-words shows the words instead.
run: deps-run
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	    cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target programs
	@scripts/run.sh $(BUILD)

# The package check installs the package for everyone, so it runs only as root (as in CI).
test: test-main test-asan test-clang-asan test-windows test-wasm test-web
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) --no-print-directory fuzz-smoke; \
	else echo "clang++ not found: fuzz smoke run skipped"; fi
	@if [ "$$(id -u)" = 0 ]; then $(MAKE) --no-print-directory test-package; \
	else echo "not root: make test-package skipped (it installs the package)"; fi

test-main: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Lays out the tracked C++ sources as .clang-format says; the main build's ctest checks
# that they are (Format.TrackedSourcesFollowClangFormat).
format: deps
	git ls-files -z -- '*.cpp' '*.h' | xargs -0 $$(command -v clang-format-14 || echo clang-format) -i

# The Debian package, made by debian/ from the files git tracks (scripts/build-deb.sh): the
# source package and the binary ones in $(DEB_OUT), the package itself copied to $(DEB).
package:
	@scripts/deps.sh $(RUN_PACKAGES) $(DEB_PACKAGES)
	scripts/build-deb.sh $(DEB_OUT) $(JOBS)
	cp $(DEB_OUT)/tarabar_$(VERSION)_$(ARCH).deb $(DEB)

# lintian and the validators on the source and the binary package, the same package built
# again at another path (byte for byte the same), one version everywhere, then installed
# with apt-get, both programs run as an ordinary user (the window under Wayland too, and in
# Russian and in English), and removed again.
test-package: deps package
	@scripts/test-package.sh $(DEB_OUT)/tarabar_$(VERSION)_$(ARCH).changes $(JOBS)

# The library, the window program and their tests (Qt offscreen; the program itself on a
# virtual X display too) under AddressSanitizer and UndefinedBehaviorSanitizer. Left out:
# the program under a Wayland compositor, where Qt's client loads Mesa's software driver for
# EGL and unloads it at exit, so that LeakSanitizer can name no library for the driver's
# own allocations (the run stays in the main build's tests).
ASAN_SKIP ?= ^ProgramUnderWayland\.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTARABAR_GUI=ON -DTARABAR_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -E '$(ASAN_SKIP)'

# The library alone (no Qt) under clang: its sanitizers catch what g++ optimizes away
# before they look.
test-clang-asan: deps
	cmake -S . -B $(CLANG_ASAN_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	    -DTARABAR_GUI=OFF -DTARABAR_SANITIZE=ON
	cmake --build $(CLANG_ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_ASAN_BUILD) --output-on-failure -j $(JOBS)

# The Windows programs, cross-built with mingw-w64 (cmake/mingw-w64-x86_64.cmake), beside
# table.txt in $(WIN_BUILD); they need only DLLs that Windows ships.
windows: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARABAR_GUI=ON
	cmake --build $(WIN_BUILD) -j $(JOBS) --target programs

# The Windows zip, $(WIN_BUILD)/tarabar-1.0.0-win64.zip, unpacked anywhere it runs as it is;
# and the installer package, $(WIN_BUILD)/tarabar-1.0.0-x64.msi (wixl, msitools).
package-windows: windows
	cmake --build $(WIN_BUILD) --target package msi_package

# Their tests under Wine, in a Wine prefix inside $(WIN_BUILD).
test-windows: windows
	@scripts/test-windows.sh $(WIN_BUILD) $(JOBS)

# The library for WebAssembly with Debian's emscripten (cmake/emscripten-wasm32.cmake): its
# suites in $(WASM_BUILD), each a .js beside its .wasm, run under Node.
wasm: deps
	cmake -S . -B $(WASM_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DTARABAR_GUI=OFF
	cmake --build $(WASM_BUILD) -j $(JOBS)

test-wasm: wasm
	ctest --test-dir $(WASM_BUILD) --output-on-failure -j $(JOBS)

# The page: $(WEB_BUILD)/web/, a static folder that any web server serves (index.html, the
# program's .js and .wasm with the shipped table inside).
web: deps
	cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DTARABAR_GUI=ON -DBUILD_TESTING=OFF
	cmake --build $(WEB_BUILD) -j $(JOBS) --target tarabar

run-web: web
	@echo "Тарабар is on http://localhost:8000/ (Ctrl+C stops the server)"
	cd $(WEB_BUILD)/web && python3 -m http.server 8000 --bind 127.0.0.1

# playwright-core from npm, for driving Debian's Chromium (it downloads no browser).
web-npm:
	mkdir -p $(WEB_BUILD)/npm
	cp tests/web/package.json $(WEB_BUILD)/npm/
	npm install --prefix $(WEB_BUILD)/npm --no-audit --no-fund --loglevel=error

# docs/screenshot-web.png anew: the page in headless Chromium after one press of seed 0.
screenshot-web: web web-npm
	TARABAR_PAGE=$(abspath $(WEB_BUILD))/web NODE_PATH=$(abspath $(WEB_BUILD))/npm/node_modules \
	    node tests/web/screenshot.cjs docs/screenshot-web.png

# The page in Debian's headless Chromium through playwright-core (tests/web/, Node's own
# test runner), against tarabar-words of the main build for the seeded words.
test-web: web build web-npm
	TARABAR_PAGE=$(abspath $(WEB_BUILD))/web TARABAR_WORDS=$(abspath $(BUILD))/tarabar-words \
	    NODE_PATH=$(abspath $(WEB_BUILD))/npm/node_modules node --test tests/web/

# bench/words.sh reads the programs' peak memory with GNU time; the page's figures follow.
bench: deps
	@scripts/deps.sh time
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARABAR_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done
	@JOBS=$(JOBS) bench/words.sh $(BENCH_BUILD)
	@$(MAKE) --no-print-directory bench-web

# The page in headless Chromium (bench/web/): a press of 100,000 words beside a plain
# textarea.value= of the same text, by turns, ending in their ratio; then what the page's
# text area costs in memory, the figures of its press estimate; and what the page transfers.
bench-web: web web-npm
	@for f in $(WEB_BUILD)/web/*; do gzip -9c "$$f" | wc -c; done | \
	    awk '{ n += $$1 } END { printf "the page transfers %.1f KB gzipped\n", n / 1024 }'
	TARABAR_PAGE=$(abspath $(WEB_BUILD))/web NODE_PATH=$(abspath $(WEB_BUILD))/npm/node_modules \
	    node bench/web/PressBench.cjs
	TARABAR_PAGE=$(abspath $(WEB_BUILD))/web NODE_PATH=$(abspath $(WEB_BUILD))/npm/node_modules \
	    node bench/web/MemoCost.cjs

# The Windows window's press beside a bare edit control, under Wine on a virtual display.
bench-windows: deps
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARABAR_GUI=ON -DTARABAR_BENCH=ON
	cmake --build $(WIN_BUILD) -j $(JOBS) --target bench_window_windows
	scripts/with-display sh -c 'scripts/wine-run "$$1" "$$2" && WINEPREFIX="$$(cd "$$1" && pwd)" wineserver -w' \
	    sh $(WIN_BUILD)/wine $(WIN_BUILD)/bench/app/bench_window_windows.exe

# Fuzz targets (libFuzzer, clang) under AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTARABAR_GUI=OFF -DTARABAR_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every target for FUZZ_SECONDS on its corpus, all at once; any finding fails.
fuzz-smoke: fuzz
	@scripts/fuzz-smoke.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The whole suite under valgrind memcheck: every test program that ctest knows, each run
# whole; only Qt's own leaks are suppressed. Valgrind computes long double in 64 bits, so
# the tests of the 80-bit range are left to the others; under it the process's resident
# memory is valgrind's, so the test of the press estimate too.
MEMCHECK_SKIP ?= Utils.ExtendedWrittenIn23Characters:Utils.WrittenFloatsReadBack:Utils.StrToExtendedWrittenFormIsCorrectlyRounded:Utils.StrToExtendedRoundsSubnormalTextsOnce:Utils.StrToExtendedTakesTheNearestSubnormalInEveryBinade:ExtendedMpfr.*:Presses/PressGrowthTest.*
memcheck: build
	@scripts/memcheck.sh $(BUILD) $(MEMCHECK_SKIP)

# A picture of the window after one press, to look at: $(BUILD)/screenshot.png (the window
# under Xvfb and openbox, taken with ImageMagick's import), new words each time.
screenshot: build
	@scripts/deps.sh $(SCREENSHOT_PACKAGES)
	scripts/screenshot.sh $(BUILD) $(BUILD)/screenshot.png

# The same of the Windows window, under Wine: $(WIN_BUILD)/screenshot-windows.png.
screenshot-windows: windows
	@scripts/deps.sh $(SCREENSHOT_PACKAGES)
	scripts/screenshot-windows.sh $(WIN_BUILD) $(WIN_BUILD)/screenshot-windows.png

# The tracked pictures of the README, docs/screenshot.png and docs/screenshot-windows.png,
# taken anew with the clock stopped at one moment, so that the press shows the same words
# every time.
SCREENSHOT_TIME ?= 2026-12-22 12:00:00
update-screenshots: build windows
	@scripts/deps.sh $(SCREENSHOT_PACKAGES)
	TARABAR_SCREENSHOT_TIME="$(SCREENSHOT_TIME)" scripts/screenshot.sh $(BUILD) docs/screenshot.png
	TARABAR_SCREENSHOT_TIME="$(SCREENSHOT_TIME)" \
	    scripts/screenshot-windows.sh $(WIN_BUILD) docs/screenshot-windows.png

# po/tarabar.pot anew from the sources, merged into every catalogue of po/.
update-po: build
	cmake --build $(BUILD) --target update-po

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WIN_BUILD) \
	    $(WASM_BUILD) $(WEB_BUILD)
