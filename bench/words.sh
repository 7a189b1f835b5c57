#!/usr/bin/env bash
# tarabar-words against the tarabar-words of commit 0c63519 (the engine before its lanes),
# side by side in one run on this machine: medians of REPEATS runs (default 7), the two
# commands of each figure run by turns, output to /dev/null unless said otherwise. Prints each figure and its ratio:
#   - 10,000,000 words of 8 letters, then and now;
#   - the same words through a pipe, beside cat moving the same bytes through one;
#   - --unique with 1,000,000 and with 10,000,000 words: how much longer ten times the
#     words take, and the peak memory (then once each: it takes a while).
# Not a test: the figures depend on the machine and its load.
#
#   bench/words.sh BUILD [REPEATS]    (BUILD holds the tarabar-words to measure)
#
# The old program is built once into BUILD/baseline-0c63519 from the repository's history.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$1" && pwd)
REPEATS=${2:-7}
NEW=$BUILD/tarabar-words
BASE_COMMIT=0c63519
BASE=$BUILD/baseline-$BASE_COMMIT
OLD=$BASE/build/tarabar-words

if [ ! -x "$OLD" ]; then
    if ! git -C "$ROOT" cat-file -e "$BASE_COMMIT^{commit}" 2>/dev/null; then
        echo "bench/words.sh: commit $BASE_COMMIT is not in this clone: nothing to compare with"
        exit 0
    fi
    echo "Building tarabar-words of $BASE_COMMIT in $BASE"
    rm -rf "$BASE" && mkdir -p "$BASE/src"
    git -C "$ROOT" archive "$BASE_COMMIT" | tar -x -C "$BASE/src"
    cmake -S "$BASE/src" -B "$BASE/build" -DCMAKE_BUILD_TYPE=Release -DTARABAR_GUI=OFF \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$BASE/build" --target tarabar-words -j "${JOBS:-4}" >/dev/null 2>&1
fi

# Milliseconds of one run of the command line given (a shell command).
run_ms() {
    local start end
    start=$(date +%s%N)
    sh -c "$1" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

# Median milliseconds of REPEATS runs.
median_ms() {
    local times=()
    for _ in $(seq "$REPEATS"); do times+=("$(run_ms "$1")"); done
    median "${times[@]}"
}

# Two commands run by turns, REPEATS times each, so that both meet the same load of the
# machine: sets PAIR_A and PAIR_B to their medians in milliseconds.
median_pair() {
    local a=() b=()
    for _ in $(seq "$REPEATS"); do
        a+=("$(run_ms "$1")")
        b+=("$(run_ms "$2")")
    done
    PAIR_A=$(median "${a[@]}")
    PAIR_B=$(median "${b[@]}")
}

# Peak resident memory in MB of one run.
peak_mb() {
    /usr/bin/time -f %M sh -c "exec $1 >/dev/null" 2>&1 >/dev/null | tail -1 |
        awk '{ printf "%.0f", $1 / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

WORDS="-s 1 -l 8"
echo "tarabar-words then ($BASE_COMMIT) and now, on $(nproc) cores of" \
     "$(awk -F: '/model name/ { sub(/^ +/, "", $2); print $2; exit }' /proc/cpuinfo)," \
     "medians of $REPEATS runs"

median_pair "$OLD $WORDS -n 10000000" "$NEW $WORDS -n 10000000"
T_OLD=$PAIR_A
T_NEW=$PAIR_B
echo "  -n 10000000 > /dev/null: then $T_OLD ms, now $T_NEW ms: $(ratio "$T_OLD" "$T_NEW")x faster (goal: 8x)"

TEXT=$(mktemp)
trap 'rm -f "$TEXT"' EXIT
$NEW $WORDS -n 10000000 >"$TEXT"
median_pair "cat $TEXT | cat" "$NEW $WORDS -n 10000000 | cat"
T_CAT=$PAIR_A
T_PIPE=$PAIR_B
echo "  -n 10000000 | cat: $T_PIPE ms; cat of the same $(($(stat -c %s "$TEXT") / 1000000)) MB" \
     "| cat: $T_CAT ms: $(ratio "$T_PIPE" "$T_CAT") times cat's (goal: at most 1.3)"

median_pair "$NEW $WORDS -n 1000000 --unique" "$NEW $WORDS -n 10000000 --unique"
U1=$PAIR_A
U10=$PAIR_B
M1=$(peak_mb "$NEW $WORDS -n 1000000 --unique")
M10=$(peak_mb "$NEW $WORDS -n 10000000 --unique")
echo "  --unique now: 1000000 words $U1 ms ($M1 MB), 10000000 words $U10 ms ($M10 MB):" \
     "$(ratio "$U10" "$U1") times (goal: at most 11);" \
     "$(awk -v a="$M10" -v b="$M1" 'BEGIN { printf "%.1f", (a - b) * 1048576 / 9000000 }')" \
     "bytes a word more"
REPEATS=1
O1=$(median_ms "$OLD $WORDS -n 1000000 --unique")
O10=$(median_ms "$OLD $WORDS -n 10000000 --unique")
OM1=$(peak_mb "$OLD $WORDS -n 1000000 --unique")
echo "  --unique then (one run each): 1000000 words $O1 ms ($OM1 MB), 10000000 words $O10 ms:" \
     "$(ratio "$O10" "$O1") times"
