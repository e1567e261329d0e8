# shellcheck shell=bash disable=SC2034 # the names set here are used by the scripts that source it
# Steps of the end-to-end plays of the game window on a real X server: start the display,
# a window manager or a compositor, start the program, find its windows, press keys, click,
# check what a learner would see. Only X11 is used (titles, window states, places, stacking,
# the keyboard focus, the exit status), so every front of the game is played by the same
# steps. Sourced by the play scripts; the program's command is theirs to give (`Grixrete`,
# or `run_under_wine.sh PREFIX Grixrete.exe`).
# Needs Xvfb, xdotool and xprop/xwininfo (x11-utils); openbox or weston where a play wants
# a window manager.

# shellcheck source=tests/lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/xvfb.sh"

for e2e_tool in Xvfb xdotool xprop xwininfo; do
    command -v "$e2e_tool" >/dev/null 2>&1 ||
        { echo "$e2e_tool is missing: apt-get install xvfb xdotool x11-utils" >&2; exit 1; }
done

# A UTF-8 locale of the plays' own: under the C locale (a bare CI shell) Qt 6.8 writes four
# lines about it on standard error, which the plays read.
export LC_ALL=C.UTF-8

e2e_work=$(mktemp -d)
e2e_pids=()
# A home and settings of the play's own: what the machine's user configured, or what else
# happens to be installed, must not change what a desktop does.
export HOME=$e2e_work/home XDG_CONFIG_HOME=$e2e_work/home/.config
export XDG_CACHE_HOME=$e2e_work/home/.cache XDG_DATA_HOME=$e2e_work/home/.local/share
export XDG_STATE_HOME=$e2e_work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
# Beyond that, only what the desktops' own packages install (a desktop session may have
# pointed these elsewhere), and a settings database of the play's own with none of the
# system's (dconf: marco and mate-panel).
export XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share
echo "user-db:user" >"$e2e_work/dconf-profile"
export DCONF_PROFILE=$e2e_work/dconf-profile
e2e_app=
# Named in every failure: the scenario or the row being played.
test_case=

e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${e2e_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT
trap 'echo "FAIL${test_case:+ ($test_case)}: line $LINENO: $BASH_COMMAND" >&2' ERR
# shellcheck source=tests/lib/expect.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/expect.sh"

# Retries the command for up to $1 seconds.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 20))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# From the description, written by the build: the window titles as patterns for xdotool
# ($dialog_title, $error_title, $end_title, $credits_title, and $dialog_caption as it
# stands), the dialog's client size ($dialog_width, $dialog_height) and the centres clicked
# in pixels of the client areas ($ok_x $ok_y, $annulla_x $annulla_y, $end_close_x
# $end_close_y, $credits_close_x $credits_close_y), Fine's line of messages ($frase_top,
# $frase_height; the whole width) and the message cycle's first two intervals
# ($first_message_ms, $second_message_ms).
if [ ! -r "${GRIX_PLAY_DESCRIPTION:-}" ]; then
    echo "GRIX_PLAY_DESCRIPTION must name the play_description.sh the build writes into" \
        "game/e2e/ of its folder: run the plays through ctest" >&2
    exit 1
fi
# shellcheck source=/dev/null # written by the build
. "$GRIX_PLAY_DESCRIPTION"

windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
window_named() { windows_named "$1" | head -n 1; }
count_windows() { windows_named "$1" | grep -c . || true; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
wm_state() { xprop -id "$1" _NET_WM_STATE; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(printf '%d' "$1")" ]; }
# The application icon at both of its sizes.
has_app_icon() {
    local icons
    icons=$(xprop -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)')
    echo "$icons" | grep -q 'Icon (32 x 32)' && echo "$icons" | grep -q 'Icon (16 x 16)'
}
# The window's place and size on the screen: "X Y WIDTH HEIGHT".
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= *//' | awk -F', *' '{print $1, $2, $3, $4}'; }
fills_work_area() { [ "$(geometry "$1")" = "$(work_area)" ]; }
# The window covers the whole screen (no panel here, so the available area is all of it).
fills_the_screen() {
    local root window
    root=$(xwininfo -root | sed -n 's/.*geometry \([0-9]*x[0-9]*\)+0+0.*/\1+0+0/p')
    window=$(xwininfo -id "$1" | sed -n 's/.*-geometry \([0-9x+-]*\).*/\1/p')
    [ "$window" = "$root" ]
}
is_maximized() { wm_state "$1" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
# The state a front's screens take under openbox: maximized, unless the play says other
# (Wine reports a frameless window that covers the whole screen as full screen).
e2e_screen_state=${E2E_SCREEN_STATE:-_NET_WM_STATE_MAXIMIZED_HORZ}
has_screen_state() { wm_state "$1" | grep -q "$e2e_screen_state"; }
program_running() { kill -0 "$e2e_app" 2>/dev/null; }
program_ended() { ! kill -0 "$e2e_app" 2>/dev/null; }

# Starts Xvfb at the given size (WIDTHxHEIGHT) and exports its DISPLAY.
e2e_start_display() {
    local started=0
    grix_start_xvfb "$e2e_work" "$1" || started=$?
    [ -z "$grix_xvfb_pid" ] || e2e_pids+=("$grix_xvfb_pid")
    [ "$started" -eq 0 ] || fail "no X display to play on"
}

e2e_start_openbox() {
    command -v openbox >/dev/null 2>&1 || fail "openbox is missing: apt-get install openbox"
    openbox --config-file "$(dirname "${BASH_SOURCE[0]}")/desktops/openbox.xml" \
        >"$e2e_work/openbox.log" 2>&1 &
    e2e_pids+=($!)
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_until 10 wm_running || fail "openbox did not start: $(cat "$e2e_work/openbox.log")"
}

# Starts weston with Xwayland in a window on the current X display, 1000x740 so that the
# pointer can enter it from the display's edge, and moves the pointer in: weston reads the
# keyboard only once the pointer has entered. DISPLAY becomes Xwayland's, beside weston's
# own WAYLAND_DISPLAY, as in a Wayland session.
e2e_start_weston() {
    command -v weston >/dev/null 2>&1 || fail "weston is missing: apt-get install weston xwayland"
    local outer=$DISPLAY
    mkdir -m 700 "$e2e_work/runtime"
    export XDG_RUNTIME_DIR=$e2e_work/runtime
    weston --backend=x11-backend.so --width=1000 --height=740 --xwayland --no-config \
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

# Starts the program in the background; its pid is $e2e_app.
e2e_start_program() {
    QT_FONT_DPI=96 "$@" >"$e2e_work/program.log" 2>&1 &
    e2e_app=$!
    e2e_pids+=("$e2e_app")
}

# Waits for the window with the title and prints its id.
e2e_wait_window() {
    wait_until 30 has_window "$1" || fail "no window $1 opened"
    window_named "$1"
}

e2e_wait_focus() {
    wait_until 10 has_focus "$1" ||
        fail "window $1 ($(xprop -id "$1" WM_NAME)) did not get the keyboard; it went to $(xdotool getwindowfocus)"
}

# Brings the window to the top with the keyboard, as a learner's click on it would, waits
# for the keyboard to reach it on a busy machine, and gives it $2 seconds (0.3 unless told)
# to settle.
e2e_activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowraise "$1"
    wait_until 5 has_focus "$1" || true
    sleep "${2:-0.3}"
}

# Keys are typed on $e2e_keyboard_display: the program's own display, or the one a nested
# compositor reads its keyboard from.
e2e_keyboard_display=
e2e_keys() { DISPLAY=${e2e_keyboard_display:-$DISPLAY} xdotool key --delay 60 "$@"; }
e2e_type() { DISPLAY=${e2e_keyboard_display:-$DISPLAY} xdotool type --delay 30 "$1"; }

# Moves the pointer into the window and clicks there (xdotool's click arguments, button 1
# unless told). The click is a separate call: the window may be gone the moment the click
# lands, and xdotool must not look it up again.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3"
    shift 3
    [ "$#" -gt 0 ] || set -- 1
    xdotool click "$@"
}

# Waits for the dialog and checks its frame; the dialog's id is $dialog.
e2e_open_dialog() {
    dialog=$(e2e_wait_window "$dialog_title")
    has_app_icon "$dialog" || fail "the dialog lacks the application icon"
    # No minimize or maximize function is offered (the Motif hints' 2nd field: 0x8, 0x10).
    local functions
    functions=$(xprop -id "$dialog" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -n "$functions" ] && [ $((functions & 0x18)) -eq 0 ] ||
        fail "the dialog offers minimize or maximize: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"
}

# Focus starts on OK: three tabs reach the path field.
e2e_type_path() {
    e2e_keys Tab Tab Tab
    e2e_type "$1"
}

# From the focus on OK: the path typed, then three tabs back reach OK again.
e2e_answer_with_keys() {
    e2e_type_path "$1"
    e2e_keys shift+Tab shift+Tab shift+Tab Return
}

# A wrong answer's error box is up: Enter closes it and the dialog is left as it was.
e2e_close_error_box() {
    local box
    box=$(e2e_wait_window "$error_title")
    has_no_window "$end_title" || fail "the end screen opened after a wrong answer"
    e2e_wait_focus "$box"
    e2e_keys Return
    wait_until 10 has_no_window "$error_title" || fail "Enter did not close the error box"
    has_window "$dialog_title" || fail "the dialog closed after a wrong answer"
}

# After the right answer: the dialog closes and both screens open, each exactly once; the
# ids are $end_screen and $credits.
e2e_wait_end_screens() {
    end_screen=$(e2e_wait_window "$end_title")
    credits=$(e2e_wait_window "$credits_title")
    wait_until 10 has_no_window "$dialog_title" || fail "the dialog stayed open"
    [ "$(count_windows "$end_title")" -eq 1 ] && [ "$(count_windows "$credits_title")" -eq 1 ] ||
        fail "$(count_windows "$end_title") end screens and $(count_windows "$credits_title") credits screens opened"
}

# Under a window manager: both screens fill the work area in the front's screen state, stay
# out of the task bar, carry the icon, and the end screen lies above the credits.
e2e_check_end_screens() {
    local window stacking end_position credits_position
    for window in "$end_screen" "$credits"; do
        wait_until 5 fills_work_area "$window" ||
            fail "window $window is $(geometry "$window"), not the work area $(work_area)"
        wait_until 5 has_screen_state "$window" ||
            fail "window $window is not in the state $e2e_screen_state: $(wm_state "$window")"
        wm_state "$window" | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
            fail "window $window shows in the task bar: $(wm_state "$window")"
        has_app_icon "$window" || fail "window $window lacks the application icon"
    done
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
    end_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$end_screen")" | cut -d: -f1)
    credits_position=$(echo "$stacking" | grep -n -i "$(printf '0x%x' "$credits")" | cut -d: -f1)
    [ -n "$end_position" ] && [ -n "$credits_position" ] &&
        [ "$end_position" -gt "$credits_position" ] ||
        fail "the end screen is not above the credits screen"
}

e2e_expect_status() {
    wait_until 15 program_ended || fail "the program did not end"
    local status=0
    wait "$e2e_app" || status=$?
    [ "$status" -eq "$1" ] || fail "the program ended with status $status: $(cat "$e2e_work/program.log")"
}

# The end screen closed first (by $1: click or Enter): the program keeps running with the
# credits, which get the keyboard.
e2e_expect_credits_left() {
    wait_until 10 has_no_window "$end_title" || fail "$1 on the end screen did not close it"
    wait_until 10 has_window "$credits_title" || fail "the credits closed with the end screen"
    sleep 0.5
    program_running || fail "the program ended before the credits were closed"
}

# Enter on the end screen's CHIUDI, then on the credits', once each has the keyboard.
e2e_close_screens_with_keys() {
    e2e_wait_focus "$end_screen"
    e2e_keys Return
    e2e_expect_credits_left Enter
    e2e_wait_focus "$credits"
    e2e_keys Return
    e2e_expect_status 0
}

e2e_close_screens_with_clicks() {
    click_at "$end_screen" "$end_close_x" "$end_close_y"
    e2e_expect_credits_left "CHIUDI"
    click_at "$credits" "$credits_close_x" "$credits_close_y"
    e2e_expect_status 0
}
