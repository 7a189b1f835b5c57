#!/bin/sh
# The Windows installer package, read from outside and then installed, run and uninstalled
# under Wine in a prefix of its own:
#   check-msi.sh MSI VERSION UPGRADE_CODE PREFIX TESTS RUNNER
# 1. msiinfo (Debian's msitools) reads its summary and every table: the product name
#    "Тарабар", VERSION, the manufacturer and UPGRADE_CODE, the three files, the shortcut.
# 2. TESTS (tests/e2e/MsiPackageWindowsTest.cpp) installs it with msiexec, runs both
#    programs from Program Files and uninstalls it, in the Wine prefix PREFIX, made afresh
#    by RUNNER (scripts/wine-run) so that nothing installed before counts, on the display of
#    scripts/test-windows.sh. A prefix that passed is removed; one that failed stays to look at.
set -eu
msi=$1
version=$2
upgrade=$3
prefix=$4
tests=$5
runner=$6
export LC_ALL=C.UTF-8
fail=0

# msiinfo writes the tables' text form, lines ended in CR LF.
table() {
    msiinfo export "$msi" "$1" | tr -d '\r'
}

# A property line "Name<TAB>Value" of the package, exactly.
properties=$(table Property)
for line in "ProductName	Тарабар" "ProductVersion	$version" \
    "Manufacturer	Tarabar developers" "UpgradeCode	$upgrade" "ALLUSERS	1"; do
    if ! printf '%s\n' "$properties" | grep -qxF "$line"; then
        echo "FAIL: the package's properties lack '$line'"
        fail=1
    fi
done
summary=$(msiinfo suminfo "$msi")
for line in "Subject: Тарабар" "Author: Tarabar developers" "Template: x64;1049"; do
    if ! printf '%s\n' "$summary" | grep -qxF "$line"; then
        echo "FAIL: the package's summary lacks '$line'"
        fail=1
    fi
done
for table in $(msiinfo tables "$msi"); do
    if ! msiinfo export "$msi" "$table" >/dev/null; then
        echo "FAIL: msiinfo cannot read the table $table"
        fail=1
    fi
done
files=$(table File | tail -n +4 | cut -f 3 | sort | tr '\n' ' ')
if [ "$files" != "table.txt tarabar-words.exe tarabar.exe " ]; then
    echo "FAIL: the package holds the files '$files'"
    fail=1
fi
if ! table Shortcut | cut -f 2,3,5 | grep -qxF "ProgramMenuFolder	Тарабар	[#tarabar.exe]"; then
    echo "FAIL: no shortcut Тарабар to tarabar.exe in the Start menu"
    fail=1
fi

rm -rf "$prefix" "$prefix.log" "$prefix.lock"
status=0
"$runner" "$prefix" "$tests" || status=$?
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
if [ $status != 0 ]; then
    echo "FAIL: the package under Wine (status $status; the prefix stays: $prefix)"
    fail=1
else
    rm -rf "$prefix" "$prefix.log" "$prefix.lock"
fi
[ $fail = 0 ] && echo "the package reads whole, installs, runs and uninstalls"
exit $fail
