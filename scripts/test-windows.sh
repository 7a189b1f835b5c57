#!/bin/sh
# Builds the Windows programs and their tests in WIN_BUILD and runs the tests under Wine,
# one ctest entry per test executable, in the Wine prefix WIN_BUILD/wine, made first.
# Usage: scripts/test-windows.sh WIN_BUILD JOBS (from the top of the tree)
set -e
build=$1
jobs=$2
cmake --build "$build" -j "$jobs"
[ -e "$build/wine/.made" ] || echo "Making the Wine prefix $build/wine"
scripts/wine-run "$build/wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
