#!/usr/bin/env bash
# Plays the lesson's last step against a game window program on its own X server, with
# real key presses and clicks, and checks what the learner would see:
#   play_lesson.sh SCENARIO -- PROGRAM [ARGUMENT...]
# Under openbox: right_answer, wrong_answers, annulla, close_box, credits_closed_first,
# message_changes, keyboard_only. Without a window manager, the pointer away from every
# window: no_window_manager. Under weston with Xwayland: weston.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: play_lesson.sh SCENARIO -- PROGRAM [ARGUMENT...]"
scenario=${1:?$usage}
shift
[ "${1:-}" = "--" ] && shift
[ "$#" -gt 0 ] || { echo "$usage" >&2; exit 2; }
. "$here/play_steps.sh"
test_case=$scenario

# Starts the program and brings its dialog to the top, as a learner about to click does.
open_dialog_for_clicks() {
    e2e_start_program "$@"
    e2e_open_dialog
    e2e_activate "$dialog"
}

# OK clicked on the right answer: the dialog gives way to both screens.
click_ok_for_end_screens() {
    click_at "$dialog" "$ok_x" "$ok_y"
    e2e_wait_end_screens
    e2e_check_end_screens
}

# The right answer typed, OK and both CHIUDI clicked.
play_right_answer() {
    open_dialog_for_clicks "$@"
    e2e_type_path '\\SERVER\DISCO SERVER'
    click_ok_for_end_screens
    e2e_close_screens_with_clicks
}

# Each wrong answer brings the error box; nothing is left of the tries afterwards.
play_wrong_answers() {
    open_dialog_for_clicks "$@"
    # Another drive chosen from the list, with the right path.
    e2e_keys Tab Tab Down Tab
    e2e_type '\\SERVER\DISCO SERVER'
    # Then the path in lower case and with a trailing blank; last, as the drive is E: again
    # and the path field empty, the right path typed alone passes.
    local path
    for path in '\\server\disco server' '\\SERVER\DISCO SERVER ' '\\SERVER\DISCO SERVER'; do
        click_at "$dialog" "$ok_x" "$ok_y"
        e2e_close_error_box
        e2e_activate "$dialog"
        e2e_type_path "$path"
    done
    click_ok_for_end_screens
    e2e_close_screens_with_clicks
}

play_annulla() {
    open_dialog_for_clicks "$@"
    click_at "$dialog" "$annulla_x" "$annulla_y"
    e2e_expect_status 0
    has_no_window "$end_title" || fail "Annulla opened the end screen"
}

play_close_box() {
    open_dialog_for_clicks "$@"
    e2e_keys alt+F4
    e2e_expect_status 0
}

# The credits closed by the window manager first: the end screen stays, and its CHIUDI
# ends the program.
play_credits_closed_first() {
    open_dialog_for_clicks "$@"
    e2e_type_path '\\SERVER\DISCO SERVER'
    click_ok_for_end_screens
    e2e_activate "$credits"
    e2e_keys alt+F4
    wait_until 10 has_no_window "$credits_title" || fail "the credits screen did not close"
    sleep 0.5
    program_running || fail "the program ended while the end screen was open"
    has_window "$end_title" || fail "the end screen closed with the credits"
    click_at "$end_screen" "$end_close_x" "$end_close_y"
    e2e_expect_status 0
}

# The end screen's message line, watched from before the click on OK: the first change is
# the end screen appearing, the next ones its texts after the cycle's first interval and
# after the second (the appearance is seen a little late when the machine is busy, so the
# second step is measured from the first).
play_message_changes() {
    open_dialog_for_clicks "$@"
    e2e_type_path '\\SERVER\DISCO SERVER'
    local x y width watcher changes
    read -r x y width _ <<<"$(work_area)"
    "$here/watch_changes.py" "$x" $((y + frase_top)) "$width" "$frase_height" \
        $(((first_message_ms + second_message_ms) / 1000 + 3)) >"$e2e_work/changes" &
    watcher=$!
    wait_until 10 grep -q watching "$e2e_work/changes" || fail "the screen could not be watched"
    click_ok_for_end_screens
    wait "$watcher" || fail "the screen could not be watched (python3-pil is needed)"
    changes=$(grep -v watching "$e2e_work/changes" | tr '\n' ' ')
    awk -v changes="$changes" -v first="$first_message_ms" -v second="$second_message_ms" 'BEGIN {
        n = split(changes, at, " ")
        first /= 1000
        second /= 1000
        exit !(n >= 3 && at[2] - at[1] >= first - 0.5 && at[2] - at[1] <= first + 0.5 &&
               at[3] - at[2] >= second - 0.3 && at[3] - at[2] <= second + 0.3) }' ||
        fail "the message line changed at ${changes}s (the end screen appeared at the first)"
    echo "message line changes at: ${changes}s"
    e2e_close_screens_with_clicks
}

# Nothing but the keyboard: each window gets it when it opens, the right answer is typed,
# two tabs from the path field reach OK, then Enter on each screen's CHIUDI.
play_keyboard_only() {
    e2e_start_program "$@"
    e2e_open_dialog
    e2e_wait_focus "$dialog"
    e2e_type_path '\\SERVER\DISCO SERVER'
    e2e_keys Tab Tab Return
    e2e_wait_end_screens
    e2e_check_end_screens
    e2e_close_screens_with_keys
}

# No window manager and the pointer away from every window: a wrong answer, the right one,
# Enter, Enter. Both screens fill the screen.
play_no_window_manager() {
    xdotool mousemove 1000 740
    e2e_start_program "$@"
    e2e_open_dialog
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO'
    e2e_close_error_box
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO SERVER'
    e2e_wait_end_screens
    wait_until 5 fills_the_screen "$end_screen" || fail "the end screen does not fill the screen"
    wait_until 5 fills_the_screen "$credits" || fail "the credits screen does not fill the screen"
    e2e_close_screens_with_keys
}

# The keyboard alone under weston: the windows open on Xwayland, the screens maximized to
# weston's work area whichever order it maps them in.
play_weston() {
    e2e_start_program "$@"
    e2e_open_dialog
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO SERVER'
    e2e_wait_end_screens
    local window
    for window in "$end_screen" "$credits"; do
        wait_until 5 is_maximized "$window" || fail "window $window is not maximized: $(wm_state "$window")"
    done
    [ "$(geometry "$end_screen")" = "$(geometry "$credits")" ] ||
        fail "the screens differ: $(geometry "$end_screen") and $(geometry "$credits")"
    e2e_close_screens_with_keys
}

e2e_start_display 1024x768
case $scenario in
    right_answer | wrong_answers | annulla | close_box | credits_closed_first | \
        message_changes | keyboard_only) e2e_start_openbox ;;
    no_window_manager) ;;
    weston) e2e_start_weston ;;
    *) fail "no such scenario" ;;
esac
"play_$scenario" "$@"
echo "PASS: $scenario"
