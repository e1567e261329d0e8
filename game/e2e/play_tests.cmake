# The lesson's last step played on Xvfb with openbox (play_lesson.sh, with the steps of
# play_steps.sh). The steps see only X11, so every front of the game is played by the same
# scenarios.
set(GRIX_PLAY_SCENARIOS right_answer wrong_answers annulla close_box credits_closed_first
    message_changes keyboard_only)
# The plays of one front alone live here too.
set(GRIX_PLAYS_FOLDER "${CMAKE_CURRENT_LIST_DIR}")

set(GRIX_PLAY_TOOLS_FOUND ON)
foreach(tool Xvfb openbox xdotool xprop xwininfo)
    find_program(GRIX_PLAY_${tool} ${tool})
    if(NOT GRIX_PLAY_${tool})
        set(GRIX_PLAY_TOOLS_FOUND OFF)
    endif()
endforeach()
execute_process(COMMAND /usr/bin/python3 -c "from PIL import ImageGrab"
    RESULT_VARIABLE grix_pil_missing OUTPUT_QUIET ERROR_QUIET)
if(grix_pil_missing)
    set(GRIX_PLAY_TOOLS_FOUND OFF)
endif()
set(GRIX_PLAY_TOOLS_HINT "install Debian's xvfb, openbox, xdotool, x11-utils and python3-pil")

# grix_add_play_tests(PREFIX name SCENARIOS scenarios... LABELS labels...
#                     [RESOURCE_LOCK lock] [SCREEN_STATE atom] COMMAND program...)
# SCREEN_STATE: the _NET_WM_STATE atom the end screens show under openbox, when it is not
# _NET_WM_STATE_MAXIMIZED_HORZ.
function(grix_add_play_tests)
    cmake_parse_arguments(PARSE_ARGV 0 play "" "PREFIX;RESOURCE_LOCK;SCREEN_STATE"
        "SCENARIOS;LABELS;COMMAND")
    foreach(scenario IN LISTS play_SCENARIOS)
        add_test(NAME ${play_PREFIX}.${scenario}
            COMMAND bash "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/play_lesson.sh" ${scenario} --
                ${play_COMMAND})
        set_tests_properties(${play_PREFIX}.${scenario} PROPERTIES
            LABELS "${play_LABELS}" TIMEOUT 180)
        if(play_SCREEN_STATE)
            set_tests_properties(${play_PREFIX}.${scenario} PROPERTIES
                ENVIRONMENT E2E_SCREEN_STATE=${play_SCREEN_STATE})
        endif()
        if(play_RESOURCE_LOCK)
            set_tests_properties(${play_PREFIX}.${scenario} PROPERTIES
                RESOURCE_LOCK ${play_RESOURCE_LOCK})
        endif()
    endforeach()
endfunction()
