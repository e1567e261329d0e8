#!/usr/bin/env bash
# Runs Grixrete as a real process on an X server with a window manager, plays the right
# answer with a double click on OK, and closes the two screens in several orders at several
# moments of the message cycle. Each run must show exactly one end screen and one credits
# screen, keep running while one screen is left, and end with status 0 within a moment of
# the last close.
#   close_while_cycling.sh PATH/TO/Grixrete
set -eu
program=$1
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $row: $*" >&2; exit 1; }
row="setup"

# Retries the command for up to $1 seconds.
wait_until() {
    local seconds=$1; shift
    local tries=$((seconds * 20))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
window_named() { windows_named "$1" | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
count_windows() { windows_named "$1" | grep -c . || true; }

dialog_title='^Connetti unit.* a rete$'
end_title='^Fine  - Quorvane -$'
credits_title='^Conclusione$'

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until 10 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"

# Closes one screen: "end" or "credits", by its CHIUDI button or by the window manager
# (Alt+F4). The screen is brought to the top first, as the learner would.
close_screen() {
    local screen=$1 how=$2 window x y
    if [ "$screen" = end ]; then
        window=$(window_named "$end_title") x=396 y=456    # CHIUDI at 360,440, 73 x 33
    else
        window=$(window_named "$credits_title") x=384 y=484 # CHIUDI at 344,472, 81 x 25
    fi
    [ -n "$window" ] || fail "the $screen screen is not open"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowraise "$window"
    if [ "$how" = CHIUDI ]; then
        xdotool mousemove --window "$window" "$x" "$y"
        xdotool click 1
    else
        xdotool key alt+F4
    fi
}

title_of() { [ "$1" = end ] && echo "$end_title" || echo "$credits_title"; }

# One run: the first screen closes $moment seconds after the screens open, the second
# one a second later.
run() {
    local first=$1 first_how=$2 second=$3 second_how=$4 moment=$5
    row="$first by $first_how, then $second by $second_how, at ${moment}s"

    QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 "$program" >"$work/grixrete.log" 2>&1 &
    local app=$!
    pids+=("$app")
    wait_until 20 has_window "$dialog_title" || fail "the dialog did not open"
    local dialog
    dialog=$(window_named "$dialog_title")
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    sleep 0.3
    xdotool key --delay 30 Tab Tab Tab
    xdotool type --delay 20 '\\SERVER\DISCO SERVER'
    xdotool mousemove --window "$dialog" 372 20   # OK, at 336,8 and 73 x 25
    xdotool click --repeat 2 --delay 0 1

    wait_until 20 has_window "$end_title" || fail "the end screen did not open"
    local opened
    opened=$(now_ms)
    wait_until 5 has_window "$credits_title" || fail "the credits screen did not open"
    sleep 0.5
    [ "$(count_windows "$end_title")" -eq 1 ] && [ "$(count_windows "$credits_title")" -eq 1 ] ||
        fail "a double click on OK opened $(count_windows "$end_title") end screens and" \
            "$(count_windows "$credits_title") credits screens"

    local wait_ms=$((opened + ${moment%.*} * 1000 + 10#${moment#*.} * 100 - $(now_ms)))
    [ "$wait_ms" -le 0 ] || sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    close_screen "$first" "$first_how"
    wait_until 5 has_no_window "$(title_of "$first")" || fail "the $first screen did not close"
    sleep 1
    kill -0 "$app" 2>/dev/null || fail "the program ended while the $second screen was open"
    has_window "$(title_of "$second")" || fail "the $second screen is gone too"

    close_screen "$second" "$second_how"
    local closed
    closed=$(now_ms)
    wait_until 5 sh -c "! kill -0 $app" || fail "the program did not end after the last close"
    local ended
    ended=$(now_ms)
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/grixrete.log")"
    echo "PASS: $row: ended $((ended - closed)) ms after the last close"
}

# Moments: in start's interval; as start fires (3.5 s); in Timer1's interval.
for moment in 0.3 3.5 4.5; do
    run end CHIUDI credits CHIUDI "$moment"
    run credits CHIUDI end CHIUDI "$moment"
    run end Alt+F4 credits Alt+F4 "$moment"
done
