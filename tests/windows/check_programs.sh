#!/usr/bin/env bash
# Checks that each Windows program runs on a bare Windows (it needs only DLLs that every
# Windows has) and carries the icon and its version information.
#   check_programs.sh OBJDUMP WINDRES PROGRAM.exe...
set -eu

objdump=$1 windres=$2
shift 2
status=0
for program in "$@"; do
    name=$(basename "$program")
    dlls=$("$objdump" -p "$program" | sed -n 's/^\tDLL Name: //p' | LC_ALL=C sort -f | tr '\n' ' ')
    if [ "$dlls" != "KERNEL32.dll msvcrt.dll " ]; then
        echo "FAIL: $name needs DLLs beyond the system's: $dlls" >&2
        status=1
    fi
    resources=$("$windres" -i "$program" -O rc)
    for expected in 'RT_GROUP_ICON' "VALUE \"OriginalFilename\", \"$name\"" \
        'VALUE "ProductName", "Grix"' 'VALUE "FileDescription", "Grix - '; do
        case "$resources" in
        *"$expected"*) ;;
        *)
            echo "FAIL: $name lacks $expected in its resources" >&2
            status=1
            ;;
        esac
    done
done
exit $status
