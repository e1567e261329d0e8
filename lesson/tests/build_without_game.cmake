# Configures a build without the game over a build tree that still holds a Grixrete from
# before: the old program must go, and LEGGIMI.txt must say that step 4 needs the game.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin")
file(WRITE "${WORK}/bin/Grixrete" "an old game window\n")

execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}" -DGRIX_BUILD_GAME=OFF
        -DBUILD_TESTING=OFF -DCMAKE_INSTALL_BINDIR=bin -DCMAKE_INSTALL_DATADIR=share
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Configure failed:\n${out}${err}")
endif()
if(EXISTS "${WORK}/bin/Grixrete")
    message(FATAL_ERROR "A build without the game kept the old bin/Grixrete.")
endif()
file(READ "${WORK}/share/grix/LEGGIMI.txt" readme)
if(readme MATCHES "\n +Grixrete\n")
    message(FATAL_ERROR "LEGGIMI.txt tells the learner to start Grixrete:\n${readme}")
endif()
if(NOT readme MATCHES "questa versione del kit non contiene")
    message(FATAL_ERROR "LEGGIMI.txt does not say that the game window is missing:\n${readme}")
endif()
file(REMOVE_RECURSE "${WORK}")
