#!/usr/bin/env bash
# Starts (start) or stops (stop) the Wine session of the Windows tests in $WINEPREFIX.
# Wine's own background programs keep the standard streams of whoever started them, so
# they are started here with none: a test that reads a tool's output to its end does not
# wait for them.
set -eu

: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the tests}"
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY

case "${1:-}" in
start)
    mkdir -p "$WINEPREFIX"
    # A session left over from a run that was cut short would keep the new one out.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    if ! wineserver -p </dev/null >/dev/null 2>&1; then
        echo "wineserver could not start for the Wine prefix $WINEPREFIX" >&2
        exit 1
    fi
    if ! wineboot -i </dev/null >/dev/null 2>&1; then
        echo "wineboot could not prepare the Wine prefix $WINEPREFIX" >&2
        exit 1
    fi
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
