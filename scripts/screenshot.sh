#!/usr/bin/env bash
# Takes a picture of a built program: the main window under openbox on a private X server,
# after one press of "Создать", with its window manager's frame. With TARABAR_SCREENSHOT_TIME
# set ("2026-12-22 12:00:00") the program's clock stands still at that moment (libfaketime),
# so that the press, whose random source is seeded from the time of day, shows the same
# words every time.
#   [TARABAR_SCREENSHOT_TIME=...] scripts/screenshot.sh BUILD_FOLDER OUTPUT_PNG
set -euo pipefail

build=${1:?build folder}
output=${2:?output file}
scratch=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A copy of the program in a folder of its own: no earlier settings file moves or sizes
# the window, and the build folder's own settings stay as they are.
cp "$build/tarabar" "$build/table.txt" "$scratch/"

# The X server picks a free display itself and tells which; -noreset keeps it from starting
# afresh, dropping openbox while it connects, when the first query leaves.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# A window mapped while openbox is still starting may stay unmanaged: wait for it.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

clock=()
if [ -n "${TARABAR_SCREENSHOT_TIME:-}" ]; then
    clock=(env LD_PRELOAD="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/faketime/libfaketime.so.1"
        FAKETIME="$TARABAR_SCREENSHOT_TIME" FAKETIME_DONT_FAKE_MONOTONIC=1)
fi
(cd "$scratch" && exec "${clock[@]}" ./tarabar) >/dev/null 2>&1 &
program=$!
pids+=("$program")
window=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the window did not open" >&2; exit 1; }
sleep 1 # framed by openbox and settled at its restored geometry

# StaticText1, the "Создать" button, lies across the window below the parameter grid.
xdotool mousemove --window "$window" 160 69 click 1
sleep 1

import -window "$window" -frame "$output"
kill -TERM "$program"
wait "$program" || true
identify -format 'screenshot: %wx%h\n' "$output"
