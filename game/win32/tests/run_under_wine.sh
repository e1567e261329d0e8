#!/usr/bin/env bash
# Runs a Windows program under Wine on the X display in $DISPLAY, in a Wine session of its
# own in the given prefix, and ends with the program's exit status. The desktop has 96 dots
# per inch, or GRIX_WINE_DPI.
#   run_under_wine.sh PREFIX PROGRAM.exe [ARGUMENT...]
set -eu
for tool in wine wineserver wineboot; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: apt-get install wine wine64" >&2; exit 1; }
done
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
shift

# Wine's own background programs keep the streams of whoever starts them: start them with
# none, so nothing waits on them, and end the session however this script ends.
stop_session() { wineserver -k </dev/null >/dev/null 2>&1 || true; }
trap stop_session EXIT
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
if ! wineboot -i </dev/null >/dev/null 2>&1; then
    echo "wineboot could not prepare the Wine prefix $WINEPREFIX" >&2
    exit 1
fi

# Set on every run, so that no run keeps the scale an earlier one left in the prefix.
dpi=${GRIX_WINE_DPI:-96}
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1 || { echo "could not set $dpi dpi in $WINEPREFIX" >&2; exit 1; }

wine "$@" &
program=$!
trap 'kill "$program" 2>/dev/null || true' TERM INT
status=0
wait "$program" || status=$?
exit "$status"
