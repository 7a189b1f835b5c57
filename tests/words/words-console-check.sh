#!/bin/sh
# tarabar-words.exe on a console, driven from the terminal of the build machine that runs
# Wine (which gives a program a console of its own only on a terminal):
#   words-console-check.sh WORK_FOLDER PROGRAM RUNNER...
# 1. On a console the words show as their characters, with --raw too: what the terminal
#    receives is the UTF-8 that a pipe receives, whatever the console's code page.
# 2. Ctrl+C typed at the console ends the program with status 130, as on Linux.
set -eu
work=$1
program=$2
shift 2
runner="$*"
rm -rf "$work"
mkdir -p "$work"
fail=0

# Two Cyrillic syllables, ба and бо, in code page 1251.
printf '\341\340 \341\356\r\n' >"$work/table.txt"
words="$program -t Z:$work/table.txt -s 7 -n 5 -l 6"

# What a terminal shows, without the cursor's escape sequences and the console's CRs.
on_console() {
    script -qec "$runner $*" /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}

$runner $words >"$work/pipe.txt"
for raw in "" --raw; do
    on_console "$words $raw" >"$work/console.txt"
    if ! cmp -s "$work/pipe.txt" "$work/console.txt"; then
        echo "FAIL: the console shows other text than the pipe's UTF-8 ($raw):"
        od -c "$work/console.txt" | head -5
        fail=1
    fi
done
if ! grep -q "$(printf '\320\221')" "$work/pipe.txt"; then
    echo "FAIL: no Cyrillic letter in the words:"
    od -c "$work/pipe.txt" | head -5
    fail=1
fi

# Ctrl+C once the words stream: the console delivers it to the program.
mkfifo "$work/keys"
script -qec "$runner $program -n 2000000000 -l 5" /dev/null <"$work/keys" >"$work/long.txt" &
terminal=$!
exec 3>"$work/keys"
tries=0
while [ "$(stat -c %s "$work/long.txt")" -lt 100000 ] && [ $tries -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
printf '\003' >&3
status=0
wait $terminal || status=$?
exec 3>&-
if [ $status -ne 130 ]; then
    echo "FAIL: Ctrl+C ended the program with status $status, not 130"
    fail=1
fi

[ $fail -eq 0 ] && rm -rf "$work" && echo "console: characters and Ctrl+C as on Linux"
exit $fail
