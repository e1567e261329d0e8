#!/usr/bin/env bash
# Plays the lesson's last step against a game window program on a real X server with
# openbox, with real key presses and clicks, and checks what the learner would see. Only
# X11 is used (titles, window states, places, stacking, pixels, the exit status), so the
# same steps drive every front of the game:
#   play_lesson.sh SCENARIO -- PROGRAM [ARGUMENT...]
# SCENARIO: right_answer, wrong_answers, annulla, close_box, credits_closed_first,
# message_changes or keyboard_only.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scenario=${1:?usage: play_lesson.sh SCENARIO -- PROGRAM [ARGUMENT...]}
shift
[ "${1:-}" = "--" ] && shift
[ "$#" -gt 0 ] || { echo "usage: play_lesson.sh SCENARIO -- PROGRAM [ARGUMENT...]" >&2; exit 2; }

for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "$tool is missing: apt-get install xvfb openbox xdotool x11-utils" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL ($scenario): $*" >&2; exit 1; }
trap 'echo "FAIL ($scenario): line $LINENO: $BASH_COMMAND" >&2' ERR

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

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
wm_state() { xprop -id "$1" _NET_WM_STATE; }
# The application icon at both of its sizes.
has_app_icon() {
    local icons
    icons=$(xprop -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)')
    echo "$icons" | grep -q 'Icon (32 x 32)' && echo "$icons" | grep -q 'Icon (16 x 16)'
}
program_running() { kill -0 "$app" 2>/dev/null; }
program_ended() { ! kill -0 "$app" 2>/dev/null; }

# The window's place and size on the screen: "X Y WIDTH HEIGHT".
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= *//' | awk -F', *' '{print $1, $2, $3, $4}'; }

expect_status() {
    wait_until 15 program_ended || fail "the program did not end"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq "$1" ] || fail "the program ended with status $status: $(cat "$work/program.log")"
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until 10 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"

# Places in pixels of the client areas (twips / 15), and the centres clicked.
dialog_title='^Connetti unit.* a rete$'
end_title='^Fine  - Quorvane -$'
credits_title='^Conclusione$'
error_title='^Rete di Windows$'
ok_x=372 ok_y=20             # Form1's OK, at 336,8 and 73 x 25
annulla_x=372 annulla_y=52   # Form1's Annulla, at 336,40 and 73 x 25
end_close_x=396 end_close_y=456         # Fine's CHIUDI, at 360,440 and 73 x 33
credits_close_x=384 credits_close_y=484 # the credits' CHIUDI, at 344,472 and 81 x 25
frase_top=504 frase_height=25           # Fine's line of messages, the whole width

"$@" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")

open_dialog() {
    wait_until 30 has_window "$dialog_title" || fail "the dialog did not open"
    dialog=$(window_named "$dialog_title")
    has_app_icon "$dialog" || fail "the dialog lacks the application icon"
    # No minimize or maximize function is offered (the Motif hints' 2nd field: 0x8, 0x10).
    local functions
    functions=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -n "$functions" ] && [ $((functions & 0x18)) -eq 0 ] ||
        fail "the dialog offers minimize or maximize: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    sleep 0.3
}

# Focus starts on OK: three tabs reach the path field.
type_path() {
    xdotool key --delay 50 Tab Tab Tab
    xdotool type --delay 30 "$1"
}

# Clicks OK and waits for the error box, checks its title and closes it with Enter.
expect_error_box() {
    click_at "$dialog" "$ok_x" "$ok_y"
    wait_until 10 has_window "$error_title" || fail "no error box after a wrong answer"
    has_no_window "$end_title" || fail "the end screen opened after a wrong answer"
    local box
    box=$(window_named "$error_title")
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    xdotool key Return
    wait_until 10 has_no_window "$error_title" || fail "Enter did not close the error box"
    has_window "$dialog_title" || fail "the dialog closed after a wrong answer"
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    sleep 0.3
}

# After the right answer: both screens fill the work area, stay out of the task bar, and
# the end screen lies above the credits.
expect_end_screens() {
    wait_until 20 has_window "$end_title" || fail "the end screen did not open"
    wait_until 10 has_no_window "$dialog_title" || fail "the dialog stayed open"
    end_screen=$(window_named "$end_title")
    credits=$(window_named "$credits_title")
    [ -n "$credits" ] || fail "the credits screen is not open beneath the end screen"
    local area
    area=$(work_area)
    for window in "$end_screen" "$credits"; do
        wait_until 5 sh -c "[ \"\$(xwininfo -id $window | awk '/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w, h}')\" = \"$(echo "$area" | cut -d' ' -f3-)\" ]" ||
            fail "window $window is $(geometry "$window"), not the work area $area"
        [ "$(geometry "$window")" = "$area" ] ||
            fail "window $window is $(geometry "$window"), not the work area $area"
        wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
            fail "window $window shows in the task bar: $(wm_state "$window")"
        has_app_icon "$window" || fail "window $window lacks the application icon"
    done
    local stacking end_position credits_position
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
    end_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$end_screen")" | cut -d: -f1)
    credits_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$credits")" | cut -d: -f1)
    [ -n "$end_position" ] && [ -n "$credits_position" ] &&
        [ "$end_position" -gt "$credits_position" ] ||
        fail "the end screen is not above the credits screen"
}

close_end_screen_then_credits() {
    click_at "$end_screen" "$end_close_x" "$end_close_y"
    wait_until 10 has_no_window "$end_title" || fail "the end screen's CHIUDI did not close it"
    sleep 0.5
    program_running || fail "the program ended before the credits were closed"
    click_at "$credits" "$credits_close_x" "$credits_close_y"
    expect_status 0
}

case "$scenario" in
right_answer)
    open_dialog
    type_path '\\SERVER\DISCO SERVER'
    click_at "$dialog" "$ok_x" "$ok_y"
    expect_end_screens
    close_end_screen_then_credits
    ;;
wrong_answers)
    open_dialog
    # Another drive chosen from the list, with the right path.
    xdotool key --delay 50 Tab Tab Down
    xdotool key --delay 50 Tab
    xdotool type --delay 30 '\\SERVER\DISCO SERVER'
    expect_error_box
    # The path in lower case, and with a trailing blank.
    type_path '\\server\disco server'
    expect_error_box
    type_path '\\SERVER\DISCO SERVER '
    expect_error_box
    # Nothing is left of the tries: the drive is E: again and the path field is empty, so
    # the right path typed alone passes.
    type_path '\\SERVER\DISCO SERVER'
    click_at "$dialog" "$ok_x" "$ok_y"
    expect_end_screens
    close_end_screen_then_credits
    ;;
annulla)
    open_dialog
    click_at "$dialog" "$annulla_x" "$annulla_y"
    expect_status 0
    has_no_window "$end_title" || fail "Annulla opened the end screen"
    ;;
close_box)
    open_dialog
    xdotool key alt+F4
    expect_status 0
    ;;
credits_closed_first)
    open_dialog
    type_path '\\SERVER\DISCO SERVER'
    click_at "$dialog" "$ok_x" "$ok_y"
    expect_end_screens
    xdotool windowactivate --sync "$credits" >/dev/null 2>&1 || true
    xdotool key alt+F4
    wait_until 10 has_no_window "$credits_title" || fail "the credits screen did not close"
    sleep 0.5
    program_running || fail "the program ended while the end screen was open"
    end_screen=$(window_named "$end_title")
    [ -n "$end_screen" ] || fail "the end screen closed with the credits"
    click_at "$end_screen" "$end_close_x" "$end_close_y"
    expect_status 0
    ;;
message_changes)
    open_dialog
    type_path '\\SERVER\DISCO SERVER'
    # Watched from before the click: the first change is the end screen appearing, the
    # next ones its texts at 3.5 s and 6.0 s (the appearance is seen a little late when
    # the machine is busy, so the second step is measured from the first).
    read -r x y width _ <<<"$(work_area)"
    "$here/watch_changes.py" "$x" $((y + frase_top)) "$width" "$frase_height" 9 \
        >"$work/changes" &
    watcher=$!
    wait_until 10 grep -q watching "$work/changes" || fail "the screen could not be watched"
    click_at "$dialog" "$ok_x" "$ok_y"
    expect_end_screens
    wait "$watcher" || fail "the screen could not be watched (python3-pil is needed)"
    changes=$(grep -v watching "$work/changes" | tr '\n' ' ')
    awk -v changes="$changes" 'BEGIN {
        n = split(changes, at, " ")
        exit !(n >= 3 && at[2] - at[1] >= 3.0 && at[2] - at[1] <= 4.0 &&
               at[3] - at[2] >= 2.2 && at[3] - at[2] <= 2.8) }' ||
        fail "the message line changed at ${changes}s (the end screen appeared at the first)"
    echo "message line changes at: ${changes}s"
    close_end_screen_then_credits
    ;;
keyboard_only)
    # From the path field, two tabs reach OK; then Enter on each screen's CHIUDI.
    open_dialog
    type_path '\\SERVER\DISCO SERVER'
    xdotool key --delay 50 Tab Tab Return
    expect_end_screens
    xdotool key Return
    wait_until 10 has_no_window "$end_title" || fail "Enter did not close the end screen"
    wait_until 10 has_window "$credits_title" || fail "the credits closed with the end screen"
    sleep 0.5
    xdotool key Return
    expect_status 0
    ;;
*)
    fail "no such scenario"
    ;;
esac
echo "PASS: $scenario"
