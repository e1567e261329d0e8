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

# What the plays know of the windows (captions, click places, the cycle's times), written
# from the description at build time; every play is given the file in GRIX_PLAY_DESCRIPTION.
if(BUILD_TESTING)
    add_executable(grix_play_description "${CMAKE_CURRENT_LIST_DIR}/play_description.cpp")
    target_link_libraries(grix_play_description PRIVATE grix_game_description)
    set_target_properties(grix_play_description PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/e2e")
    set(GRIX_PLAY_DESCRIPTION "${CMAKE_CURRENT_BINARY_DIR}/e2e/play_description.sh")
    add_custom_command(OUTPUT "${GRIX_PLAY_DESCRIPTION}"
        COMMAND grix_play_description "${GRIX_PLAY_DESCRIPTION}"
        DEPENDS grix_play_description
        VERBATIM)
    add_custom_target(grix_play_description_file ALL DEPENDS "${GRIX_PLAY_DESCRIPTION}")
endif()

function(grix_give_plays_the_description)
    foreach(test IN LISTS ARGN)
        set_property(TEST ${test} APPEND PROPERTY
            ENVIRONMENT "GRIX_PLAY_DESCRIPTION=${GRIX_PLAY_DESCRIPTION}")
    endforeach()
endfunction()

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
        grix_give_plays_the_description(${play_PREFIX}.${scenario})
        if(play_SCREEN_STATE)
            set_property(TEST ${play_PREFIX}.${scenario} APPEND PROPERTY
                ENVIRONMENT E2E_SCREEN_STATE=${play_SCREEN_STATE})
        endif()
        if(play_RESOURCE_LOCK)
            set_tests_properties(${play_PREFIX}.${scenario} PROPERTIES
                RESOURCE_LOCK ${play_RESOURCE_LOCK})
        endif()
    endforeach()
endfunction()
