#!/usr/bin/env bash
# Plays the lesson's right answer in Grixrete on a real X server with a window manager,
# with real key presses and mouse clicks, and checks that the program ends with status 0
# only after both CHIUDI buttons.
#   play_right_answer.sh PATH/TO/Grixrete
set -eu
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# Retries the command for up to $1 seconds.
wait_until() {
    local seconds=$1; shift
    local tries=$((seconds * 10))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Moves the pointer into the window and clicks there. The click is a separate call: the
# window may be gone the moment the click lands, and xdotool must not look it up again.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    xdotool click 1
}

window_named() { xdotool search --onlyvisible --name "$1" | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
wm_state() { xprop -id "$1" _NET_WM_STATE; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until 10 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"

QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 "$program" >"$work/grixrete.log" 2>&1 &
app=$!
pids+=("$app")

dialog_title='^Connetti unit.* a rete$'
wait_until 20 has_window "$dialog_title" || fail "the dialog did not open"
dialog=$(window_named "$dialog_title")
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
sleep 0.3

# No minimize or maximize function is offered (the Motif hints' 2nd field: 0x8 and 0x10).
functions=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
[ -n "$functions" ] && [ $((functions & 0x18)) -eq 0 ] ||
    fail "the dialog offers minimize or maximize: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"

# Focus starts on OK: three tabs reach the path field.
xdotool key --delay 50 Tab Tab Tab
xdotool type --delay 30 '\\SERVER\DISCO SERVER'
click_at "$dialog" 372 20   # OK, at 336,8 and 73 x 25

end_title='^Fine  - Quorvane -$'
wait_until 20 has_window "$end_title" || fail "the end screen did not open"
wait_until 10 has_no_window "$dialog_title" || fail "the dialog stayed open"
end_screen=$(window_named "$end_title")
credits=$(window_named '^Conclusione$')
[ -n "$credits" ] || fail "the credits screen is not open beneath the end screen"

for window in "$end_screen" "$credits"; do
    wait_until 5 sh -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ" ||
        fail "window $window is not maximized: $(wm_state "$window")"
    wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
        fail "window $window shows in the task bar: $(wm_state "$window")"
done
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
end_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$end_screen")" | cut -d: -f1)
credits_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$credits")" | cut -d: -f1)
[ -n "$end_position" ] && [ -n "$credits_position" ] && [ "$end_position" -gt "$credits_position" ] ||
    fail "the end screen is not above the credits screen"

click_at "$end_screen" 396 456   # CHIUDI, at 360,440 and 73 x 33
wait_until 10 has_no_window "$end_title" || fail "the end screen's CHIUDI did not close it"
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "the program ended before the credits were closed"

click_at "$credits" 384 484   # CHIUDI, at 344,472 and 81 x 25
wait_until 10 sh -c "! kill -0 $app" || fail "the program did not end after the credits' CHIUDI"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/grixrete.log")"
echo "PASS: the lesson's right answer played to the end"
