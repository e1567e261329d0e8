#!/usr/bin/env bash
# Checks that a Windows program needs no DLL beyond those every Windows 10 and 11 has.
#   check_imports.sh OBJDUMP PROGRAM.exe
set -eu
objdump=$1 program=$2
windows_own='^(ADVAPI32|COMCTL32|GDI32|KERNEL32|msvcrt|ole32|OLEAUT32|SHELL32|USER32|WindowsCodecs)\.dll$'
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "FAIL: no imports read from $program" >&2; exit 1; }
foreign=$(echo "$imports" | grep -Eiv "$windows_own" || true)
[ -z "$foreign" ] || { echo "FAIL: $program needs $(echo "$foreign" | tr '\n' ' ')" >&2; exit 1; }
echo "PASS: $program needs only $(echo "$imports" | tr '\n' ' ')"
