#!/usr/bin/env bash
# Starts (start) or stops (stop) the Wine session of the Windows console tests in
# $WINEPREFIX. The tools write to the console only, so the session has no display.
set -eu
# shellcheck source=tests/lib/wine_session.sh
. "$(dirname "$0")/../lib/wine_session.sh"

: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the tests}"
grix_wine_environment "$WINEPREFIX"
unset DISPLAY WAYLAND_DISPLAY

case "${1:-}" in
start) grix_start_wine_session ;;
stop)
    grix_stop_wine_session
    # Nothing that ran in the session outlives it.
    left=
    for environment in /proc/[0-9]*/environ; do
        pid=${environment#/proc/}
        pid=${pid%/environ}
        [ "$pid" = $$ ] && continue
        tr '\0' '\n' 2>/dev/null <"$environment" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            left+="$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"$'\n'
    done
    if [ -n "$left" ]; then
        echo "FAIL: processes of the Wine session still run after it stopped:" >&2
        printf '%s' "$left" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
