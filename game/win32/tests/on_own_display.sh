#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own, with no window manager, and ends with the
# command's status.
#   on_own_display.sh COMMAND [ARGUMENT...]
set -eu
# shellcheck source=tests/lib/xvfb.sh
. "$(dirname "$0")/../../../tests/lib/xvfb.sh"
work=$(mktemp -d)
trap 'kill "$grix_xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
grix_start_xvfb "$work"
status=0
"$@" || status=$?
exit "$status"
