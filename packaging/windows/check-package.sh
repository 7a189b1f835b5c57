#!/bin/sh
# The Windows zip, made afresh from the build and unpacked in a folder of its own:
#   check-package.sh BUILD PACKAGE_NAME OBJDUMP RUN_AND_CLOSE RUNNER...
# 1. It holds exactly the two programs, the table and the read-me.
# 2. The programs import only DLLs that Windows ships.
# 3. tarabar-words.exe runs from there and finds the table beside itself.
# 4. tarabar.exe opens its window from there (on the display of scripts/test-windows.sh),
#    writes its settings and log beside itself and ends with status 0 once closed.
set -eu
build=$1
name=$2
objdump=$3
closer=$4
shift 4
runner="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

(cd "$build" && cpack -G ZIP -B "$work/cpack" -D CPACK_OUTPUT_FILE_PREFIX="$work/out" >/dev/null)
cd "$work"
cmake -E tar xf "out/$name.zip"
found=$(cd "$name" && find . -type f | sort | tr '\n' ' ')
expected="./README.txt ./table.txt ./tarabar-words.exe ./tarabar.exe "
if [ "$found" != "$expected" ]; then
    echo "FAIL: the zip holds '$found', not '$expected'"
    fail=1
fi

# The DLLs of every Windows since 7, the C runtime msvcrt among them.
system='^(ADVAPI32|bcrypt|COMCTL32|GDI32|KERNEL32|msvcrt|ole32|OLEACC|OLEAUT32|SHELL32|USER32|VERSION|WS2_32)\.dll$'
for program in tarabar.exe tarabar-words.exe; do
    for dll in $("$objdump" -p "$name/$program" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        if ! echo "$dll" | grep -Eiq "$system"; then
            echo "FAIL: $program needs $dll, which Windows does not ship"
            fail=1
        fi
    done
done

# Started from another folder: the table is found beside the program.
cd "$work/out"
# Raw: code page 1251, a byte a letter.
words=$($runner "$work/$name/tarabar-words.exe" --raw -n 3 -l 6 | tr -d '\r')
if [ "$(echo "$words" | wc -l)" != 3 ] || [ "$(echo "$words" | head -1 | LC_ALL=C wc -c)" != 7 ]; then
    echo "FAIL: tarabar-words.exe from the zip wrote '$words'"
    fail=1
fi
# The window, closed as the user closes it (RUN_AND_CLOSE: run-and-close.cpp).
# Windows names of the build machine's files are on drive Z:.
if ! $runner "$closer" TarabarForm "Z:$work/$name/tarabar.exe"; then
    echo "FAIL: tarabar.exe from the zip did not open its window and end with status 0"
    fail=1
fi
for file in tarabar.ZQIni tarabar.Log; do
    if [ ! -s "$work/$name/$file" ]; then
        echo "FAIL: tarabar.exe from the zip wrote no $file beside itself"
        fail=1
    fi
    if [ -e "$work/out/$file" ]; then
        echo "FAIL: tarabar.exe from the zip wrote $file into the folder it was started in"
        fail=1
    fi
done
[ $fail = 0 ] && echo "the zip holds its four files and runs where it is unpacked"
exit $fail
