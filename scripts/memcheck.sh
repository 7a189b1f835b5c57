#!/bin/sh
# Every test program of BUILD that ctest knows, each run whole under valgrind memcheck (the
# checks that ctest runs through cmake itself are no programs of ours); only Qt's own leaks
# are suppressed. SKIP is a GoogleTest filter list of tests left out.
# Usage: scripts/memcheck.sh BUILD SKIP (from the top of the tree)
set -e
build=$1
skip=$2
top=$(cd "$build" && pwd)
programs=$(ctest --test-dir "$build" -N -V |
    sed -n 's/^[0-9]*: Test command: \([^ ]*\).*/\1/p' | grep "^$top/" | sort -u) || true
[ -n "$programs" ] || { echo "memcheck: ctest knows no test program in $build"; exit 1; }
fail=0
for t in $programs; do
    echo "memcheck $t"
    QT_QPA_PLATFORM=offscreen valgrind --quiet --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
        --suppressions=tests/valgrind-qt.supp "$t" --gtest_brief=1 \
        --gtest_filter=-"$skip" || fail=1
done
exit $fail
