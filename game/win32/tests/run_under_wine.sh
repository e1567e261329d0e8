#!/usr/bin/env bash
# Runs a Windows program under Wine on the X display in $DISPLAY, in a Wine session of its
# own in the given prefix, and ends with the program's exit status. The desktop has 96 dots
# per inch, or GRIX_WINE_DPI.
#   run_under_wine.sh PREFIX PROGRAM.exe [ARGUMENT...]
set -eu
# shellcheck source=tests/lib/wine_session.sh
. "$(dirname "$0")/../../../tests/lib/wine_session.sh"
grix_wine_environment "$1"
shift

# The session ends however this script ends.
trap grix_stop_wine_session EXIT
grix_start_wine_session

# Set on every run, so that no run keeps the scale an earlier one left in the prefix. Wine
# 10 reads the scale when its session starts: a changed one takes a new session.
dpi=${GRIX_WINE_DPI:-96}
desktop='HKCU\Control Panel\Desktop'
if ! wine reg query "$desktop" /v LogPixels </dev/null 2>/dev/null |
    grep -qi "REG_DWORD[[:space:]]*0x$(printf '%x' "$dpi")[[:space:]]*\$"; then
    wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1 ||
        { echo "could not set $dpi dpi in $WINEPREFIX" >&2; exit 1; }
    grix_start_wine_session
fi

wine "$@" &
program=$!
trap 'kill "$program" 2>/dev/null || true' TERM INT
status=0
wait "$program" || status=$?
exit "$status"
