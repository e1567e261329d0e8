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
stop) grix_stop_wine_session ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
