# Builds the console tools with settings unlike the defaults and runs their tests there:
# every credit line and the name-table address must follow the new values.
file(REMOVE_RECURSE "${WORK}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Failed (${status}): ${ARGN}")
    endif()
endfunction()

# An initial cache carries what a command line would not: the quoted local part of the
# e-mail holds '"', '\', '#', ';' and a blank, each of which breaks a value pasted raw into C++
# or into a CMake list.
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/initial-cache.cmake" "
set(CMAKE_CXX_COMPILER [[${CXX}]] CACHE FILEPATH \"\")
set(GRIX_SANITIZE ${SANITIZE} CACHE BOOL \"\")
")
file(APPEND "${WORK}/initial-cache.cmake" [==[
set(GRIX_BUILD_GAME OFF CACHE BOOL "")
set(GRIX_SERVER_ADDRESS [[10.0.254.7]] CACHE STRING "")
set(GRIX_AUTHOR_EMAIL [["o#neil; a\b"@scuola.example.net]] CACHE STRING "")
set(GRIX_COAUTHOR_EMAIL [[aula-3@scuola.example.net]] CACHE STRING "")
set(GRIX_SITE_DOMAIN [[scuola.example.net]] CACHE STRING "")
set(GRIX_SITE_URL [[https://scuola.example.net/rete]] CACHE STRING "")
]==])

cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -C "${WORK}/initial-cache.cmake")
run(${CMAKE_COMMAND} --build "${WORK}/build" --parallel ${cores})

# Without the game nothing may have looked for Qt.
file(STRINGS "${WORK}/build/CMakeCache.txt" qt_entries REGEX "^Qt6")
if(qt_entries)
    message(FATAL_ERROR "GRIX_BUILD_GAME=OFF still looked for Qt: ${qt_entries}")
endif()

run(${CMAKE_CTEST_COMMAND} --test-dir "${WORK}/build" -L "console|lesson" --output-on-failure
    --parallel ${cores} -E SuccessWaitsTheFullHundredSeconds)

# Installed without the game, the kit holds nothing of it; its copyright names the author.
run(${CMAKE_COMMAND} --install "${WORK}/build" --prefix "${WORK}/root")
file(GLOB_RECURSE game_files RELATIVE "${WORK}/root" "${WORK}/root/*Grixrete*"
    "${WORK}/root/*metainfo*" "${WORK}/root/*OFL*")
if(game_files)
    message(FATAL_ERROR "GRIX_BUILD_GAME=OFF still installs the game's files: ${game_files}")
endif()
file(READ "${WORK}/root/share/doc/grix/copyright" copyright)
string(FIND "${copyright}" [[Dalvorin <"o#neil; a\b"@scuola.example.net>]] author_named)
if(author_named EQUAL -1)
    message(FATAL_ERROR "The installed copyright file does not follow GRIX_AUTHOR_EMAIL")
endif()
file(REMOVE_RECURSE "${WORK}")
