#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own (1024x768, or GRIX_DISPLAY_SIZE), with no
# window manager, and ends with the command's status.
#   on_own_display.sh COMMAND [ARGUMENT...]
set -eu
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing: apt-get install xvfb" >&2; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${GRIX_DISPLAY_SIZE:-1024x768}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
status=0
"$@" || status=$?
exit "$status"
