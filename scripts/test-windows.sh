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
# One Wine server for the whole run, and none left after it. Left to itself a server ends
# 3 seconds after its last program, first telling Wine's own service processes to end and
# then killing what is left: a test started meanwhile (while a window test waits for the
# display, or the package check packs) connects to a server that is going away, or starts
# programs whose services are being ended. One still running from before is ended first.
server() { WINEPREFIX="$prefix" wineserver "$@"; }
server -k 2>/dev/null || true
server -w
server -p
trap 'server -k 2>/dev/null || true' EXIT
status=0
scripts/with-display sh -c '
    trap "WINEPREFIX=\"$1\" wineserver -k 2>/dev/null || true" EXIT
    ctest --test-dir "$2" --output-on-failure -j "$3"' sh "$prefix" "$build" "$jobs" || status=$?
exit $status
