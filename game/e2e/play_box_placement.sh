#!/usr/bin/env bash
# Plays one wrong answer on a desktop with its own window manager and panel, and checks
# where the error box opens: over the dialog (its centre within a fifth of the screen of
# the dialog's centre) and wholly within the work area, frame included. Then the keyboard
# goes back to the dialog, whose Annulla ends the program.
#   play_box_placement.sh DESKTOP WIDTHxHEIGHT SCALE -- PROGRAM [ARGUMENT...]
# DESKTOP: xfwm4 (with xfce4-panel), marco (with mate-panel), icewm or fluxbox (each with
# its own task bar). SCALE is Qt's scale factor.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: play_box_placement.sh DESKTOP WIDTHxHEIGHT SCALE -- PROGRAM [ARGUMENT...]"
desktop=${1:?$usage}
size=${2:?$usage}
scale=${3:?$usage}
shift 3
[ "${1:-}" = "--" ] && shift
[ "$#" -gt 0 ] || { echo "$usage" >&2; exit 2; }
. "$here/play_steps.sh"
test_case="$desktop at $size, scale $scale"

# The panels keep their settings in the play's home folder and talk over a session bus of
# the play's own.
e2e_start_session() {
    command -v dbus-daemon >/dev/null 2>&1 || fail "dbus-daemon is missing: apt-get install dbus-daemon"
    export XDG_RUNTIME_DIR=$e2e_work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Programs the bus starts (the panels' applets) write to its log, not to the test's output.
    dbus-daemon --session --nofork --print-address=3 3>"$e2e_work/bus" \
        >"$e2e_work/bus.log" 2>&1 &
    e2e_pids+=($!)
    wait_until 10 test -s "$e2e_work/bus" || fail "the session bus did not start: $(cat "$e2e_work/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$e2e_work/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# Starts the program in the background, its log in $e2e_work/NAME.log.
#   e2e_start_part PROGRAM PACKAGES [ARGUMENT...]
e2e_start_part() {
    local program=$1 packages=$2
    shift 2
    command -v "$program" >/dev/null 2>&1 || fail "$program is missing: apt-get install $packages"
    "$program" "$@" >"$e2e_work/$program.log" 2>&1 &
    e2e_pids+=($!)
}

# fluxbox's own settings: no wallpaper, since its wallpaper setter, where it finds a program
# to set one with, fails on Xvfb and opens a message box that takes the keyboard; no menu,
# keys or per-window rules from anywhere else.
fluxbox_settings() {
    local folder=$HOME/.fluxbox
    mkdir -p "$folder"
    echo "background: none" >"$folder/overlay"
    touch "$folder/menu" "$folder/keys" "$folder/apps"
    cat >"$folder/init" <<EOF
session.styleOverlay: $folder/overlay
session.menuFile: $folder/menu
session.keyFile: $folder/keys
session.appsFile: $folder/apps
session.screen0.rootCommand:
session.screen0.toolbar.visible: true
EOF
    echo "$folder/init"
}

work_area_top() { work_area | awk '{print $2}'; }
has_top_panel() { [ "$(work_area_top)" -gt 0 ]; }
has_a_panel() { [ "$(work_area)" != "0 0 $screen_width $screen_height" ]; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

e2e_start_desktop() {
    e2e_start_session
    case $desktop in
        xfwm4) e2e_start_part xfwm4 xfwm4 && e2e_start_part xfce4-panel xfce4-panel ;;
        marco) e2e_start_part marco "marco mate-settings-daemon-common" &&
            e2e_start_part mate-panel mate-panel ;;
        icewm) e2e_start_part icewm icewm ;;
        fluxbox) e2e_start_part fluxbox fluxbox -rc "$(fluxbox_settings)" ;;
        *) fail "no such desktop" ;;
    esac
    wait_until 20 wm_running || fail "$desktop did not start: $(cat "$e2e_work/$desktop.log")"
    case $desktop in
        # Their panels stand at the top: the case where the work area does not start at 0.
        xfwm4 | marco) wait_until 30 has_top_panel || fail "the panel did not start: $(cat "$e2e_work"/*panel.log)" ;;
        *) wait_until 20 has_a_panel || fail "$desktop's task bar did not start" ;;
    esac
}

# The window's frame as drawn: "X Y WIDTH HEIGHT".
frame_of() {
    local x y width height left right top bottom
    read -r x y width height <<<"$(geometry "$1")"
    IFS=', ' read -r left right top bottom <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/.*= *//p')"
    echo $((x - ${left:-0})) $((y - ${top:-0})) $((width + ${left:-0} + ${right:-0})) \
        $((height + ${top:-0} + ${bottom:-0}))
}

distance() { local d=$(($1 - $2)); echo $((d < 0 ? -d : d)); }

box_well_placed() {
    local bx by bw bh dx dy dw dh ax ay aw ah
    read -r bx by bw bh <<<"$(frame_of "$1")"
    read -r dx dy dw dh <<<"$(frame_of "$dialog")"
    read -r ax ay aw ah <<<"$(work_area)"
    [ "$(distance $((bx + bw / 2)) $((dx + dw / 2)))" -le $((screen_width / 5)) ] &&
        [ "$(distance $((by + bh / 2)) $((dy + dh / 2)))" -le $((screen_height / 5)) ] &&
        [ "$bx" -ge "$ax" ] && [ "$by" -ge "$ay" ] &&
        [ $((bx + bw)) -le $((ax + aw)) ] && [ $((by + bh)) -le $((ay + ah)) ]
}

screen_width=${size%x*}
screen_height=${size#*x}
e2e_start_display "$size"
e2e_start_desktop
e2e_start_program env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$@"
dialog=$(e2e_wait_window "$dialog_title")
e2e_wait_focus "$dialog"
e2e_keys Return
box=$(e2e_wait_window "$error_title")
wait_until 5 box_well_placed "$box" ||
    fail "the error box's frame is at $(frame_of "$box"), the dialog's at $(frame_of "$dialog"), the work area $(work_area)"
# Still there a moment later: nothing moves it away once placed.
sleep 0.5
box_well_placed "$box" || fail "the error box moved on to $(frame_of "$box")"
echo "error box at $(frame_of "$box"), dialog at $(frame_of "$dialog"), work area $(work_area)"
e2e_close_error_box
e2e_wait_focus "$dialog"
e2e_keys Tab Return
e2e_expect_status 0
echo "PASS: $test_case"
