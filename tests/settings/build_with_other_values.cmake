# Builds the console tools with settings unlike the defaults and runs their tests there:
# every credit line and the name-table address must follow the new values.
file(REMOVE_RECURSE "${WORK}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Failed (${status}): ${ARGN}")
    endif()
endfunction()

cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}"
    -DGRIX_BUILD_GAME=OFF
    -DGRIX_SERVER_ADDRESS=10.0.254.7
    -DGRIX_AUTHOR_EMAIL=maestra.rossi+grix@scuola.example.net
    -DGRIX_COAUTHOR_EMAIL=aula-3@scuola.example.net
    -DGRIX_SITE_DOMAIN=scuola.example.net
    -DGRIX_SITE_URL=https://scuola.example.net/rete)
run(${CMAKE_COMMAND} --build "${WORK}" --parallel ${cores})

# Without the game nothing may have looked for Qt.
file(STRINGS "${WORK}/CMakeCache.txt" qt_entries REGEX "^Qt6")
if(qt_entries)
    message(FATAL_ERROR "GRIX_BUILD_GAME=OFF still looked for Qt: ${qt_entries}")
endif()

run(${CMAKE_CTEST_COMMAND} --test-dir "${WORK}" -L "console|lesson" --output-on-failure
    --parallel ${cores} -E SuccessWaitsTheFullHundredSeconds)

# Installed without the game, the kit holds nothing of it; its copyright names the author.
run(${CMAKE_COMMAND} --install "${WORK}" --prefix "${WORK}/root")
file(GLOB_RECURSE game_files RELATIVE "${WORK}/root" "${WORK}/root/*Grixrete*"
    "${WORK}/root/*metainfo*" "${WORK}/root/*OFL*")
if(game_files)
    message(FATAL_ERROR "GRIX_BUILD_GAME=OFF still installs the game's files: ${game_files}")
endif()
file(READ "${WORK}/root/share/doc/grix/copyright" copyright)
if(NOT copyright MATCHES "Dalvorin <maestra\\.rossi\\+grix@scuola\\.example\\.net>")
    message(FATAL_ERROR "The installed copyright file does not follow GRIX_AUTHOR_EMAIL")
endif()
file(REMOVE_RECURSE "${WORK}")
