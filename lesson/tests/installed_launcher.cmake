# Installs the build into a scratch prefix, moves the prefix elsewhere and prepares a lesson
# with the launcher found there: the folder must get the installed data, not the build's.
file(REMOVE_RECURSE "${WORK}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Failed (${status}): ${ARGN}\n${out}${err}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix")
foreach(installed "${BINDIR}/grix-lezione" "${DATADIR}/grix/LEGGIMI.txt" "${DATADIR}/grix/lmhosts")
    if(NOT EXISTS "${WORK}/prefix/${installed}")
        message(FATAL_ERROR "Not installed: ${installed}")
    endif()
endforeach()

file(RENAME "${WORK}/prefix" "${WORK}/moved")
file(APPEND "${WORK}/moved/${DATADIR}/grix/LEGGIMI.txt" "installed copy\n")
run("${WORK}/moved/${BINDIR}/grix-lezione" prepara "${WORK}/lezione")

file(READ "${WORK}/moved/${DATADIR}/grix/LEGGIMI.txt" expected)
file(READ "${WORK}/lezione/comandi/LEGGIMI.txt" got)
if(NOT got STREQUAL expected)
    message(FATAL_ERROR "The lesson's LEGGIMI.txt is not the installed one.")
endif()
file(READ "${WORK}/moved/${DATADIR}/grix/lmhosts" expected)
file(READ "${WORK}/lezione/windows/lmhosts" got)
if(NOT got STREQUAL expected)
    message(FATAL_ERROR "The lesson's lmhosts is not the installed one.")
endif()
file(REMOVE_RECURSE "${WORK}")
