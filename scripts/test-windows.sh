#!/bin/sh
# Builds the Windows programs and their tests in WIN_BUILD and runs the tests under Wine,
# one ctest entry per test executable, in the Wine prefix WIN_BUILD/wine, made first.
# The window's tests need a display: a virtual one (Xvfb, on a display number it picks
# free itself) with a window manager (openbox) lives as long as the tests and no longer.
# -noreset: else the server starts afresh whenever its last client leaves, and drops a
# client still connecting (openbox, while the first of Wine's comes and goes).
# Usage: scripts/test-windows.sh WIN_BUILD JOBS (from the top of the tree)
set -e
build=$1
jobs=$2
cmake --build "$build" -j "$jobs"

case $build in
/*) prefix=$build/wine ;;
*) prefix=$PWD/$build/wine ;;
esac
display_file=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
manager=
stop() {
    # Wine's processes first (they hold the display), then the display.
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    [ -z "$manager" ] || kill "$manager" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -f "$display_file"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
TARABAR_WINE_DISPLAY=":$(cat "$display_file")"
export TARABAR_WINE_DISPLAY
DISPLAY=$TARABAR_WINE_DISPLAY openbox >/dev/null 2>&1 &
manager=$!
# A window mapped while openbox is still starting may stay unmanaged: wait for it.
for _ in $(seq 100); do
    DISPLAY=$TARABAR_WINE_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
        grep -q 'window id' && break
    kill -0 "$manager" 2>/dev/null || { echo "openbox did not start"; exit 1; }
    sleep 0.1
done

[ -e "$build/wine/.made" ] || echo "Making the Wine prefix $build/wine"
scripts/wine-run "$build/wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
