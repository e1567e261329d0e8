#!/usr/bin/env bash
# Plays the lesson's end in the game window on its own Xvfb display, as a learner would.
#   play_lesson.sh mouse|keys|no-window-manager|weston PROGRAM [ARGUMENT...]
# mouse: openbox, keys and clicks. keys: openbox, the keyboard alone. no-window-manager:
# the keyboard alone on a bare display, with the pointer away from the windows. weston: the
# keyboard alone under weston with Xwayland.
set -eu
way=$1
shift
. "$(dirname "$0")/e2e_lib.sh"

e2e_start_display 1024x768
case $way in
    mouse) e2e_start_openbox && e2e_play_right_answer_with_mouse "$@" ;;
    keys) e2e_start_openbox && e2e_play_right_answer_with_keys "$@" ;;
    no-window-manager) e2e_play_without_window_manager "$@" ;;
    weston) e2e_start_weston && e2e_play_on_weston "$@" ;;
    *) fail "unknown way '$way': give mouse, keys, no-window-manager or weston" ;;
esac
echo "PASS: the lesson played to the end ($way)"
