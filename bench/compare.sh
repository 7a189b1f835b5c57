#!/usr/bin/env bash
# Speed of tarabar-words beside two password generators of Debian, on this machine, in one
# run: 1,000,000 words of 8 letters each to /dev/null, every program repeated, the median
# wall-clock time printed with the ratios. Not a test: the figures depend on the machine.
#
#   bench/compare.sh [REPEATS]        (default 5; apg may get fewer, see APG_REPEATS)
#
# Environment: TARABAR_WORDS (the program to measure; default build/tarabar-words, built
# when missing), APG_REPEATS (default: REPEATS, lowered to 1 when one apg run takes over a
# minute).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
REPEATS=${1:-5}
COUNT=1000000
WORDS=${TARABAR_WORDS:-$ROOT/build/tarabar-words}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)

if [ ! -x "$WORDS" ]; then
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$ROOT/build" --target tarabar-words -j "$(nproc)" >/dev/null
    WORDS=$ROOT/build/tarabar-words
fi

missing=""
command -v pwgen >/dev/null || missing="$missing pwgen"
command -v apg >/dev/null || missing="$missing apg"
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi

# Seconds (3 decimals) of one run of the command line given, output to /dev/null.
run_once() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# Median of the numbers given.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 }
        END { if (NR % 2) print t[(NR + 1) / 2]; else printf "%.3f\n", (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# Median of REPS runs; the times already taken (after "--") count among them.
median_of() {
    local reps=$1
    shift
    local times=()
    while [ "$1" != "--" ]; do
        times+=("$1")
        shift
    done
    shift
    while [ "${#times[@]}" -lt "$reps" ]; do
        times+=("$(run_once "$@")")
    done
    median "${times[@]}"
}

echo "Measuring $COUNT words of 8 letters each to /dev/null on $(nproc) cores of" \
     "$(awk -F: '/model name/ { sub(/^ +/, "", $2); print $2; exit }' /proc/cpuinfo)"

t_words=$(median_of "$REPEATS" -- "$WORDS" -l 8 -n "$COUNT")
t_pwgen=$(median_of "$REPEATS" -- pwgen 8 "$COUNT")
first_apg=$(run_once apg -a 0 -m 8 -x 8 -n "$COUNT")
APG_REPEATS=${APG_REPEATS:-$(awk -v t="$first_apg" -v r="$REPEATS" 'BEGIN { print (t > 60 ? 1 : r) }')}
t_apg=$(median_of "$APG_REPEATS" "$first_apg" -- apg -a 0 -m 8 -x 8 -n "$COUNT")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.0f", b / a; else print "inf" }'; }

printf '\n| program | command | runs | median time (s) | tarabar-words faster by |\n'
printf '|---|---|---|---|---|\n'
printf '| tarabar-words | `tarabar-words -l 8 -n %s` | %s | %s | 1 |\n' "$COUNT" "$REPEATS" "$t_words"
printf '| pwgen | `pwgen 8 %s` | %s | %s | %s× |\n' "$COUNT" "$REPEATS" "$t_pwgen" \
    "$(ratio "$t_words" "$t_pwgen")"
printf '| apg | `apg -a 0 -m 8 -x 8 -n %s` | %s | %s | %s× |\n' "$COUNT" "$APG_REPEATS" \
    "$t_apg" "$(ratio "$t_words" "$t_apg")"
