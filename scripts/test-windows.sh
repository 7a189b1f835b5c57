#!/bin/sh
# Builds the Windows programs and their tests in WIN_BUILD and runs the tests under Wine,
# one ctest entry per test executable, in the Wine prefix WIN_BUILD/wine, made first.
# The window's tests need a display: a virtual one (scripts/with-display) lives as long as
# the tests and no longer; Wine's processes, which hold it, end first.
# Usage: scripts/test-windows.sh WIN_BUILD JOBS (from the top of the tree)
set -e
build=$1
jobs=$2
cmake --build "$build" -j "$jobs"

case $build in
/*) prefix=$build/wine ;;
*) prefix=$PWD/$build/wine ;;
esac
[ -e "$build/wine/.made" ] || echo "Making the Wine prefix $build/wine"
scripts/wine-run "$build/wine"
exec scripts/with-display sh -c '
    trap "WINEPREFIX=\"$1\" wineserver -k 2>/dev/null || true" EXIT
    ctest --test-dir "$2" --output-on-failure -j "$3"' sh "$prefix" "$build" "$jobs"
