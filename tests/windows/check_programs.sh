#!/usr/bin/env bash
# Checks that each Windows program runs on a bare Windows (it needs only DLLs that every
# Windows has) and carries the icon and its version information.
#   check_programs.sh OBJDUMP WINDRES PROGRAM.exe...
set -eu

objdump=$1 windres=$2
shift 2
# DLLs that every Windows has in its system folder.
system_dlls=" advapi32.dll kernel32.dll msvcrt.dll netapi32.dll ntdll.dll ole32.dll shell32.dll user32.dll userenv.dll "
status=0
for program in "$@"; do
    name=$(basename "$program")
    for dll in $("$objdump" -p "$program" | sed -n 's/^\tDLL Name: //p'); do
        case "$system_dlls" in
        *" ${dll,,} "*) ;;
        *)
            echo "FAIL: $name needs a DLL beyond the system's: $dll" >&2
            status=1
            ;;
        esac
    done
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
