#!/bin/sh
# Runs every fuzz target for SECONDS on a scratch copy of its corpus, all at once; any
# finding fails. The scratch folder goes at the end; a finding's input stays in
# FUZZ_BUILD/findings/.
# Usage: scripts/fuzz-smoke.sh FUZZ_BUILD SECONDS (from the top of the tree)
set -e
build=$1
seconds=$2
pids=""
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/findings"
for c in fuzz/corpus/*/; do
    [ -d "$c" ] || continue
    t=$(basename "$c")
    exe=$build/fuzz/fuzz_$t
    [ -x "$exe" ] || { echo "missing fuzz target $exe"; exit 1; }
    mkdir "$scratch/$t"
    "$exe" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" "$scratch/$t" "$c" >"$scratch/$t.log" 2>&1 &
    pids="$pids $!:$t"
done
fail=0
for p in $pids; do
    t=${p#*:}
    if wait "${p%%:*}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$')
        echo "fuzz $t: ok ($runs runs)"
    else
        echo "fuzz $t: FINDING"
        tail -40 "$scratch/$t.log"
        fail=1
    fi
done
exit $fail
