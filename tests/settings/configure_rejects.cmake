# Configures SOURCE with SETTING set to VALUE and expects the configure step to fail with a
# message that names the setting and shows the value, any byte given as <xHH> written \xHH.
string(REPLACE "<LF>" "\n" value "${VALUE}")
string(REPLACE "<SP>" " " value "${value}")
set(shown_value "${value}")
string(REGEX MATCHALL "<x[0-9A-F][0-9A-F]>" placeholders "${value}")
foreach(placeholder IN LISTS placeholders)
    string(SUBSTRING "${placeholder}" 2 2 hex)
    math(EXPR code "0x${hex}")
    string(ASCII ${code} byte)
    string(REPLACE "${placeholder}" "${byte}" value "${value}")
    string(REPLACE "${placeholder}" "\\x${hex}" shown_value "${shown_value}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# An initial cache keeps blanks and line breaks that a -D option would lose.
set(initial_cache "set(${SETTING} [==[${value}]==] CACHE STRING \"\")\n")
if(NOT SETTING STREQUAL "GRIX_BUILD_GAME")
    string(APPEND initial_cache "set(GRIX_BUILD_GAME OFF CACHE BOOL \"\")\n")
endif()
string(APPEND initial_cache "set(BUILD_TESTING OFF CACHE BOOL \"\")\n")
file(WRITE "${WORK}/initial-cache.cmake" "${initial_cache}")

execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -C "${WORK}/initial-cache.cmake"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)

if(status EQUAL 0)
    message(FATAL_ERROR "${SETTING}='${value}' was accepted; the configure step should stop.")
endif()
string(FIND "${errors}" "${SETTING}" named)
string(REGEX REPLACE "\n.*" "" first_line_of_value "${shown_value}")
string(FIND "${errors}" "'${first_line_of_value}" shown)
if(named EQUAL -1 OR shown EQUAL -1)
    message(FATAL_ERROR "The message should name ${SETTING} and show its value:\n${errors}")
endif()
file(REMOVE_RECURSE "${WORK}")
