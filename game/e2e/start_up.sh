#!/usr/bin/env bash
# How the game window starts with and without a graphical desktop.
#   start_up.sh PATH/TO/Grixrete
set -eu
program=$1
. "$(dirname "$0")/play_steps.sh"

# Without a display: one Italian line on standard error, nothing on standard output, status 1.
no_desktop_cases=(
    "nothing set|env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
    "display gone|env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000"
    "X11 platform chosen, no display|env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
)
for case in "${no_desktop_cases[@]}"; do
    name=${case%%|*}
    read -r -a environment <<<"${case#*|}"
    status=0
    "${environment[@]}" "$program" >"$e2e_work/out" 2>"$e2e_work/err" || status=$?
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1: $(cat "$e2e_work/err")"
    [ ! -s "$e2e_work/out" ] || fail "$name: wrote to standard output: $(cat "$e2e_work/out")"
    [ "$(wc -l <"$e2e_work/err")" -eq 1 ] && grep -q '^Grixrete ha bisogno di un desktop grafico' "$e2e_work/err" ||
        fail "$name: standard error is not the one Italian line: $(cat "$e2e_work/err")"
done

# In a Wayland session that also offers an X display, the X11 platform is used, so that the
# screens can stay out of the task bar: the window opens there and Qt finds no fault. Sizes
# doubled by the desktop double the dialog's pixels.
e2e_start_display 1024x768
mkdir -m 700 "$e2e_work/runtime"
env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-grix-test XDG_SESSION_TYPE=wayland \
    XDG_RUNTIME_DIR="$e2e_work/runtime" QT_SCALE_FACTOR=2 \
    QT_FONT_DPI=96 "$program" >"$e2e_work/out" 2>"$e2e_work/err" &
e2e_app=$!
e2e_pids+=("$e2e_app")
dialog=$(e2e_wait_window "$dialog_title")
sleep 0.3
[ ! -s "$e2e_work/err" ] || fail "Qt did not start on the X display at once: $(cat "$e2e_work/err")"
size=$(xdotool getwindowgeometry "$dialog" | sed -n 's/ *Geometry: //p')
doubled=$((2 * dialog_width))x$((2 * dialog_height))
[ "$size" = "$doubled" ] || fail "at scale 2 the dialog is $size pixels, not $doubled"
echo "PASS: Grixrete starts as it should with and without a desktop"
