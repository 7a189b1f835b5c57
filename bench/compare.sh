#!/usr/bin/env bash
# Speed of tarabar-words beside two password generators of Debian, on this machine, in one
# run: 1,000,000 words of 8 letters each to /dev/null, every command repeated, the median
# wall-clock time printed with the ratios. Each generator in its pronounceable mode and in
# its secure one: tarabar-words plain, with --unique and with --secure; pwgen and pwgen -s;
# apg -a 0 and apg -a 1. The plain and --unique rows are compared with plain tarabar-words,
# the secure ones with tarabar-words --secure. Not a test: the figures depend on the machine.
#
#   bench/compare.sh [REPEATS]        (default 5; a command whose first run takes over a
#                                      minute runs once, see SLOW_REPEATS)
#
# Environment: COUNT (default 1000000), TARABAR_WORDS (the program to measure; default build/tarabar-words, built
# when missing), SLOW_REPEATS (the repeats of a command whose first run took over a minute;
# default 1).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
REPEATS=${1:-5}
COUNT=${COUNT:-1000000}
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

# measure NAME COMMAND...: sets T_NAME (median seconds) and R_NAME (runs); a command whose
# first run takes over a minute runs SLOW_REPEATS times in all.
measure() {
    local name=$1
    shift
    local first reps
    first=$(run_once "$@")
    reps=$(awk -v t="$first" -v r="$REPEATS" -v s="${SLOW_REPEATS:-1}" \
        'BEGIN { print (t > 60 ? s : r) }')
    printf -v "T_$name" '%s' "$(median_of "$reps" "$first" -- "$@")"
    printf -v "R_$name" '%s' "$reps"
    echo "  $* : $(eval echo "\$T_$name") s ($reps runs)" >&2
}

measure words "$WORDS" -l 8 -n "$COUNT"
measure unique "$WORDS" -l 8 -n "$COUNT" --unique
measure secure "$WORDS" -l 8 -n "$COUNT" --secure
measure pwgen pwgen 8 "$COUNT"
measure pwgen_s pwgen -s 8 "$COUNT"
measure apg apg -a 0 -m 8 -x 8 -n "$COUNT"
measure apg_1 apg -a 1 -m 8 -x 8 -n "$COUNT"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.0f", b / a; else print "inf" }'; }

# row PROGRAM COMMAND NAME BASE: one line of the table, the ratio against the row BASE.
row() {
    local t r b
    t=$(eval echo "\$T_$3")
    r=$(eval echo "\$R_$3")
    b=$(eval echo "\$T_$4")
    printf '| %s | `%s` | %s | %s | %s |\n' "$1" "$2" "$r" "$t" \
        "$(if [ "$3" = "$4" ]; then echo 1; elif [ "$1" = tarabar-words ]; then echo -; \
           else echo "$(ratio "$b" "$t")×"; fi)"
}

printf '\n| program | command | runs | median time (s) | tarabar-words faster by |\n'
printf '|---|---|---|---|---|\n'
row tarabar-words "tarabar-words -l 8 -n $COUNT" words words
row tarabar-words "tarabar-words -l 8 -n $COUNT --unique" unique words
row pwgen "pwgen 8 $COUNT" pwgen words
row apg "apg -a 0 -m 8 -x 8 -n $COUNT" apg words
row tarabar-words "tarabar-words -l 8 -n $COUNT --secure" secure secure
row pwgen "pwgen -s 8 $COUNT" pwgen_s secure
row apg "apg -a 1 -m 8 -x 8 -n $COUNT" apg_1 secure
