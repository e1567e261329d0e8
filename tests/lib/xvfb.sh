# shellcheck shell=bash
# Starts an Xvfb display of the test's own, for the plays, the Win32 front's test and the
# game's benchmarks.
#   grix_start_xvfb WORK_FOLDER [WIDTHxHEIGHT]
# exports its DISPLAY and leaves its pid in grix_xvfb_pid, for the caller to end; on failure
# it says why on stderr and returns 1.

grix_start_xvfb() {
    local work=$1 size=${2:-1024x768} tries=200
    grix_xvfb_pid=
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is missing: apt-get install xvfb" >&2
        return 1
    fi
    # -noreset: an X server resets itself when its last client leaves, and drops whoever
    # connects meanwhile ("Connection reset by peer"). A play's own checks (xprop) and the
    # program's look at the display are often the only clients, one after the other.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    grix_xvfb_pid=$!
    until [ -s "$work/display" ]; do
        tries=$((tries - 1))
        if [ "$tries" -eq 0 ]; then
            echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
            return 1
        fi
        sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$work/display")"
}
