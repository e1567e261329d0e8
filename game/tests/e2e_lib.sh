# Steps of the end-to-end plays of the game window on a real X server: start the display and
# a window manager, find the windows, press keys, check what a learner would see. Sourced
# by the play scripts; every lesson function takes the program's command as its arguments
# (`Grixrete`, or `wine Grixrete.exe`), so other builds play the same lesson.
# Needs Xvfb, xdotool and xprop/xwininfo (x11-utils); openbox for the plays with a window
# manager.

e2e_work=$(mktemp -d)
e2e_pids=()
e2e_app=

e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Retries the command for up to $1 seconds.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The window titles, as patterns for xdotool.
dialog_title='^Connetti unit.* a rete$'
error_title='^Rete di Windows$'
end_title='^Fine  - Quorvane -$'
credits_title='^Conclusione$'

window_named() { xdotool search --onlyvisible --name "$1" | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
wm_state() { xprop -id "$1" _NET_WM_STATE; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(printf '%d' "$1")" ]; }

# Starts Xvfb at the given size (WIDTHxHEIGHT) and exports its DISPLAY.
e2e_start_display() {
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$e2e_work/display" \
        2>"$e2e_work/xvfb.log" &
    e2e_pids+=($!)
    wait_until 10 test -s "$e2e_work/display" || fail "Xvfb did not start: $(cat "$e2e_work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$e2e_work/display")"
}

# Starts weston with Xwayland in a window on the current X display, 1000x740 so that the
# pointer can enter it from the display's edge, and moves the pointer in: weston reads the
# keyboard only once the pointer has entered. DISPLAY becomes Xwayland's, beside weston's
# own WAYLAND_DISPLAY, as in a Wayland session.
e2e_start_weston() {
    local outer=$DISPLAY
    mkdir -m 700 "$e2e_work/runtime"
    export XDG_RUNTIME_DIR=$e2e_work/runtime
    weston --backend=x11-backend.so --width=1000 --height=740 --xwayland \
        --socket=grix-e2e --log="$e2e_work/weston.log" >/dev/null 2>&1 &
    e2e_pids+=($!)
    xwayland_up() { grep -q 'xserver listening on display' "$e2e_work/weston.log"; }
    wait_until 20 xwayland_up || fail "weston with Xwayland did not start: $(cat "$e2e_work/weston.log")"
    xdotool mousemove 1020 760
    sleep 0.3
    xdotool mousemove 900 700
    e2e_keyboard_display=$outer
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$e2e_work/weston.log" | head -n 1)
    export WAYLAND_DISPLAY=grix-e2e XDG_SESSION_TYPE=wayland
}

e2e_start_openbox() {
    openbox >"$e2e_work/openbox.log" 2>&1 &
    e2e_pids+=($!)
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_until 10 wm_running || fail "openbox did not start: $(cat "$e2e_work/openbox.log")"
}

# Starts the program in the background; its pid is $e2e_app.
e2e_start_program() {
    QT_FONT_DPI=96 "$@" >"$e2e_work/program.log" 2>&1 &
    e2e_app=$!
    e2e_pids+=("$e2e_app")
}

# Waits for the window with the title and prints its id.
e2e_wait_window() {
    wait_until 20 has_window "$1" || fail "no window $1 opened"
    window_named "$1"
}

e2e_wait_focus() {
    wait_until 10 has_focus "$1" ||
        fail "window $1 ($(xprop -id "$1" WM_NAME)) did not get the keyboard; it went to $(xdotool getwindowfocus)"
}

# Keys are typed on $e2e_keyboard_display: the program's own display, or the one a nested
# compositor reads its keyboard from.
e2e_keyboard_display=
e2e_keys() { DISPLAY=${e2e_keyboard_display:-$DISPLAY} xdotool key --delay 60 "$@"; }
e2e_type() { DISPLAY=${e2e_keyboard_display:-$DISPLAY} xdotool type --delay 30 "$1"; }

# From the focus on OK: three tabs reach the path field, three back reach OK again.
e2e_answer_with_keys() {
    e2e_keys Tab Tab Tab
    e2e_type "$1"
    e2e_keys shift+Tab shift+Tab shift+Tab Return
}

# Moves the pointer into the window and clicks there. The click is a separate call: the
# window may be gone the moment the click lands, and xdotool must not look it up again.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    xdotool click 1
}

# The end screen and the credits are up: both maximized, out of the task bar, and the end
# screen above the credits.
e2e_check_screens() {
    local end_screen=$1 credits=$2 window stacking end_position credits_position
    for window in "$end_screen" "$credits"; do
        wait_until 5 sh -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ" ||
            fail "window $window is not maximized: $(wm_state "$window")"
        wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
            fail "window $window shows in the task bar: $(wm_state "$window")"
    done
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
    end_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$end_screen")" | cut -d: -f1)
    credits_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$credits")" | cut -d: -f1)
    [ -n "$end_position" ] && [ -n "$credits_position" ] &&
        [ "$end_position" -gt "$credits_position" ] ||
        fail "the end screen is not above the credits screen"
}

# The window covers the whole screen (no panel here, so the available area is all of it).
fills_the_screen() {
    local root window
    root=$(xwininfo -root | sed -n 's/.*geometry \([0-9]*x[0-9]*\)+0+0.*/\1+0+0/p')
    window=$(xwininfo -id "$1" | sed -n 's/.*-geometry \([0-9x+-]*\).*/\1/p')
    [ "$window" = "$root" ]
}

e2e_check_fills_the_screen() {
    wait_until 5 fills_the_screen "$1" ||
        fail "window $1 does not fill the screen: $(xwininfo -id "$1" | grep -e -geometry)"
}

e2e_wait_program_end() {
    wait_until 10 sh -c "! kill -0 $e2e_app" || fail "the program did not end"
    local status=0
    wait "$e2e_app" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$e2e_work/program.log")"
}

# The right answer typed, then Enter on each screen's CHIUDI, with nothing but the keyboard.
e2e_play_right_answer_with_keys() {
    local dialog end_screen credits
    e2e_start_program "$@"
    dialog=$(e2e_wait_window "$dialog_title")
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO SERVER'

    end_screen=$(e2e_wait_window "$end_title")
    credits=$(e2e_wait_window "$credits_title")
    wait_until 10 has_no_window "$dialog_title" || fail "the dialog stayed open"
    e2e_check_screens "$end_screen" "$credits"
    e2e_check_fills_the_screen "$end_screen"
    e2e_check_fills_the_screen "$credits"
    e2e_wait_focus "$end_screen"
    e2e_keys Return

    wait_until 10 has_no_window "$end_title" || fail "Enter on the end screen did not close it"
    kill -0 "$e2e_app" 2>/dev/null || fail "the program ended before the credits were closed"
    e2e_wait_focus "$credits"
    e2e_keys Return
    e2e_wait_program_end
}

# No window manager and the pointer away from every window: a wrong answer, the right one,
# Enter, Enter. Both screens fill the screen.
e2e_play_without_window_manager() {
    local dialog box end_screen credits
    xdotool mousemove 1000 740
    e2e_start_program "$@"
    dialog=$(e2e_wait_window "$dialog_title")
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO'
    box=$(e2e_wait_window "$error_title")
    e2e_wait_focus "$box"
    e2e_keys Return
    wait_until 10 has_no_window "$error_title" || fail "Enter did not close the error box"
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO SERVER'

    end_screen=$(e2e_wait_window "$end_title")
    credits=$(e2e_wait_window "$credits_title")
    e2e_check_fills_the_screen "$end_screen"
    e2e_check_fills_the_screen "$credits"
    e2e_wait_focus "$end_screen"
    e2e_keys Return
    wait_until 10 has_no_window "$end_title" || fail "Enter on the end screen did not close it"
    e2e_wait_focus "$credits"
    e2e_keys Return
    e2e_wait_program_end
}

# The right answer with key presses and mouse clicks; the program ends with status 0 only
# after both CHIUDI buttons.
e2e_play_right_answer_with_mouse() {
    local dialog functions end_screen credits
    e2e_start_program "$@"
    dialog=$(e2e_wait_window "$dialog_title")
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
    sleep 0.3

    # No minimize or maximize function is offered (the Motif hints' 2nd field: 0x8 and 0x10).
    functions=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -n "$functions" ] && [ $((functions & 0x18)) -eq 0 ] ||
        fail "the dialog offers minimize or maximize: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"

    # Focus starts on OK: three tabs reach the path field.
    e2e_keys Tab Tab Tab
    e2e_type '\\SERVER\DISCO SERVER'
    click_at "$dialog" 372 20 # OK, at 336,8 and 73 x 25

    end_screen=$(e2e_wait_window "$end_title")
    wait_until 10 has_no_window "$dialog_title" || fail "the dialog stayed open"
    credits=$(window_named "$credits_title")
    [ -n "$credits" ] || fail "the credits screen is not open beneath the end screen"
    e2e_check_screens "$end_screen" "$credits"

    click_at "$end_screen" 396 456 # CHIUDI, at 360,440 and 73 x 33
    wait_until 10 has_no_window "$end_title" || fail "the end screen's CHIUDI did not close it"
    sleep 0.5
    kill -0 "$e2e_app" 2>/dev/null || fail "the program ended before the credits were closed"

    click_at "$credits" 384 484 # CHIUDI, at 344,472 and 81 x 25
    e2e_wait_program_end
}

# The right answer, then Enter, Enter, with the keyboard alone under weston: the windows
# open on Xwayland, the screens maximized to weston's work area whichever order it maps
# them in.
e2e_play_on_weston() {
    local dialog end_screen credits window
    e2e_start_program "$@"
    dialog=$(e2e_wait_window "$dialog_title")
    e2e_wait_focus "$dialog"
    e2e_answer_with_keys '\\SERVER\DISCO SERVER'

    end_screen=$(e2e_wait_window "$end_title")
    credits=$(e2e_wait_window "$credits_title")
    for window in "$end_screen" "$credits"; do
        wait_until 5 sh -c "xprop -id $window _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ" ||
            fail "window $window is not maximized: $(wm_state "$window")"
    done
    [ "$(xdotool getwindowgeometry "$end_screen" | grep Geometry)" = \
        "$(xdotool getwindowgeometry "$credits" | grep Geometry)" ] ||
        fail "the screens differ: $(xdotool getwindowgeometry "$end_screen" "$credits")"
    e2e_wait_focus "$end_screen"
    e2e_keys Return
    wait_until 10 has_no_window "$end_title" || fail "Enter on the end screen did not close it"
    e2e_wait_focus "$credits" # weston fades the closed window first
    e2e_keys Return
    e2e_wait_program_end
}
