#!/bin/sh
# Starts the window program of BUILD. Without a display the window cannot open: the program
# says so and ends with status 3; the words it would have shown come from tarabar-words
# then, with the ways to see the window.
# Usage: scripts/run.sh BUILD (from the top of the tree)
build=$1
status=0
(cd "$build" && ./tarabar) || status=$?
[ "$status" -eq 3 ] || exit "$status"
echo
echo "20 words of 8 letters from tarabar-words, as one press in the window makes them:"
"$build/tarabar-words" -n 20 -l 8 || exit $?
echo
echo "To see the window, run 'make run' where there is a display (a desktop session,"
echo "ssh -X), or take a picture of it on a virtual display: 'make screenshot' writes"
echo "$build/screenshot.png."
