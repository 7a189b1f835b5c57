#!/bin/sh
# Every test binary of BUILD whole under valgrind memcheck; only Qt's own leaks are
# suppressed. SKIP is a GoogleTest filter list of tests left out.
# Usage: scripts/memcheck.sh BUILD SKIP (from the top of the tree)
set -e
build=$1
skip=$2
fail=0
for t in $(find "$build/tests" -type f -executable -name '*_tests' | sort); do
    echo "memcheck $t"
    QT_QPA_PLATFORM=offscreen valgrind --quiet --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
        --suppressions=tests/valgrind-qt.supp "$t" --gtest_brief=1 \
        --gtest_filter=-"$skip" || fail=1
done
exit $fail
