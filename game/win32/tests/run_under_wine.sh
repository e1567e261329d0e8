#!/usr/bin/env bash
# Runs a Windows program under Wine on the X display in $DISPLAY, in a Wine session of its
# own in the given prefix, and ends with the program's exit status.
#   run_under_wine.sh PREFIX PROGRAM.exe [ARGUMENT...]
set -eu
# shellcheck source=tests/lib/wine_session.sh
. "$(dirname "$0")/../../../tests/lib/wine_session.sh"
grix_wine_environment "$1"
shift

# The session ends however this script ends.
trap grix_stop_wine_session EXIT
grix_start_wine_session

wine "$@" &
program=$!
trap 'kill "$program" 2>/dev/null || true' TERM INT
status=0
wait "$program" || status=$?
exit "$status"
