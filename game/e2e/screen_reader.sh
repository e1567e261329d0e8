#!/usr/bin/env bash
# Checks the names a screen reader hears for the dialog's controls, through a real AT-SPI
# bus on a private D-Bus session.
#   screen_reader.sh PATH/TO/Grixrete
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/play_steps.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "$launcher is missing: install Debian's at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing: install Debian's python3-pyatspi"
command -v dbus-run-session >/dev/null || fail "dbus-run-session is missing: install Debian's dbus-daemon"

if [ -z "${GRIX_ON_PRIVATE_BUS:-}" ]; then
    e2e_start_display 1024x768
    GRIX_ON_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$program"
    exit 0
fi

"$launcher" --launch-immediately >"$e2e_work/launcher.log" 2>&1 &
e2e_pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_program env QT_QPA_PLATFORM=xcb "$program"
e2e_wait_window "$dialog_title" >/dev/null
/usr/bin/python3 "$here/spoken_names.py" "$dialog_caption"
echo "PASS: a screen reader hears a name for every control of the dialog"
