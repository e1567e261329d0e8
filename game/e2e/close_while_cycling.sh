#!/usr/bin/env bash
# Runs Grixrete as a real process on an X server with a window manager, plays the right
# answer with a double click on OK, and closes the two screens in several orders at several
# moments of the message cycle. Each run must show exactly one end screen and one credits
# screen, keep running while one screen is left, and end with status 0 within a moment of
# the last close.
#   close_while_cycling.sh PATH/TO/Grixrete
set -eu
program=$1
. "$(dirname "$0")/play_steps.sh"
test_case=setup

# Closes one screen: "end" or "credits", by its CHIUDI button or by the window manager
# (Alt+F4). The screen is brought to the top first, as the learner would.
close_screen() {
    local window x y
    if [ "$1" = end ]; then
        window=$end_screen x=$end_close_x y=$end_close_y
    else
        window=$credits x=$credits_close_x y=$credits_close_y
    fi
    e2e_activate "$window" 0
    if [ "$2" = CHIUDI ]; then click_at "$window" "$x" "$y"; else e2e_keys alt+F4; fi
}

title_of() { [ "$1" = end ] && echo "$end_title" || echo "$credits_title"; }

# One run: the first screen closes $moment_ms milliseconds after the screens open, the
# second one a second later.
run() {
    local first=$1 first_how=$2 second=$3 second_how=$4 moment_ms=$5
    test_case="$first by $first_how, then $second by $second_how, at ${moment_ms} ms"

    e2e_start_program env QT_QPA_PLATFORM=xcb "$program"
    e2e_open_dialog
    e2e_activate "$dialog"
    e2e_type_path '\\SERVER\DISCO SERVER'
    click_at "$dialog" "$ok_x" "$ok_y" --repeat 2 --delay 0 1

    end_screen=$(e2e_wait_window "$end_title")
    local opened
    opened=$(now_ms)
    e2e_wait_end_screens
    sleep 0.5
    [ "$(count_windows "$end_title")" -eq 1 ] && [ "$(count_windows "$credits_title")" -eq 1 ] ||
        fail "a double click on OK opened $(count_windows "$end_title") end screens and" \
            "$(count_windows "$credits_title") credits screens"

    local wait_ms=$((opened + moment_ms - $(now_ms)))
    [ "$wait_ms" -le 0 ] || sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    close_screen "$first" "$first_how"
    wait_until 5 has_no_window "$(title_of "$first")" || fail "the $first screen did not close"
    sleep 1
    program_running || fail "the program ended while the $second screen was open"
    has_window "$(title_of "$second")" || fail "the $second screen is gone too"

    close_screen "$second" "$second_how"
    local closed ended
    closed=$(now_ms)
    wait_until 5 program_ended || fail "the program did not end after the last close"
    ended=$(now_ms)
    e2e_expect_status 0
    echo "PASS: $test_case: ended $((ended - closed)) ms after the last close"
}

e2e_start_display 1024x768
e2e_start_openbox
# Moments: in the first timer's interval; as it fires; a second into the next interval.
for moment_ms in 300 "$first_message_ms" $((first_message_ms + 1000)); do
    run end CHIUDI credits CHIUDI "$moment_ms"
    run credits CHIUDI end CHIUDI "$moment_ms"
    run end Alt+F4 credits Alt+F4 "$moment_ms"
done
