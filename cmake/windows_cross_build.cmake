# One cross build for 64-bit Windows, with every setting of this build: the console tools,
# Grixrete.exe, the Win32 front's own test, the classroom zip and the lab's MSI. The Windows
# tests under Wine (tests/windows, game/win32/tests) all take their programs from it.
include(ExternalProject)

set(grix_mingw x86_64-w64-mingw32)
find_program(GRIX_MINGW_CXX NAMES ${grix_mingw}-g++-posix ${grix_mingw}-g++)
find_program(GRIX_MINGW_OBJDUMP ${grix_mingw}-objdump)
find_program(GRIX_MINGW_WINDRES ${grix_mingw}-windres)
find_program(GRIX_WINE wine)
find_program(GRIX_WINESERVER wineserver)
find_program(GRIX_WINEBOOT wineboot)
find_program(GRIX_WIXL wixl)
find_program(GRIX_MSIBUILD msibuild)
find_program(GRIX_MSIINFO msiinfo)
if(NOT GRIX_MINGW_CXX OR NOT GRIX_MINGW_OBJDUMP OR NOT GRIX_MINGW_WINDRES)
    message(FATAL_ERROR "GRIX_TEST_WINDOWS=ON needs the MinGW-w64 cross compiler: "
        "apt-get install g++-mingw-w64-x86-64 (or configure with -DGRIX_TEST_WINDOWS=OFF).")
endif()
if(NOT GRIX_WINE OR NOT GRIX_WINESERVER OR NOT GRIX_WINEBOOT)
    message(FATAL_ERROR "GRIX_TEST_WINDOWS=ON runs the Windows programs under Wine, which is "
        "missing: apt-get install wine wine64 (or configure with -DGRIX_TEST_WINDOWS=OFF).")
endif()

if(NOT GRIX_WIXL OR NOT GRIX_MSIBUILD OR NOT GRIX_MSIINFO)
    message(FATAL_ERROR "GRIX_TEST_WINDOWS=ON builds and installs the kit's MSI, which needs "
        "msitools: apt-get install wixl msitools (or configure with -DGRIX_TEST_WINDOWS=OFF).")
endif()

# The inner build takes every setting of this one; its configure step runs again when they
# change.
set(grix_windows_settings_file "${CMAKE_BINARY_DIR}/windows-settings.cmake")
set(grix_windows_settings_text "")
foreach(setting IN LISTS GRIX_BUILD_SETTINGS)
    string(APPEND grix_windows_settings_text
        "set(${setting} [==[${${setting}}]==] CACHE STRING \"\" FORCE)\n")
endforeach()
file(CONFIGURE OUTPUT "${grix_windows_settings_file}" CONTENT "${grix_windows_settings_text}")

# The inner build is not one of make's own jobs (CMake 3.25 cannot hand it the job server),
# so it gets the machine's cores itself.
cmake_host_system_information(RESULT grix_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(GRIX_WINDOWS_BUILD "${CMAKE_BINARY_DIR}/windows-build")
set(GRIX_WINDOWS_BIN "${GRIX_WINDOWS_BUILD}/bin")
set(GRIX_WINDOWS_ZIP "${GRIX_WINDOWS_BUILD}/grix-windows.zip")
set(GRIX_WINDOWS_MSI "${GRIX_WINDOWS_BUILD}/grix-${PROJECT_VERSION}-x64.msi")
ExternalProject_Add(grix_windows_build
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${GRIX_WINDOWS_BUILD}"
    CMAKE_ARGS
        -C "${grix_windows_settings_file}"
        "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake"
        -DCMAKE_BUILD_TYPE=Release
        -DGRIX_BUILD_GAME=ON
        -DBUILD_TESTING=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build "${GRIX_WINDOWS_BUILD}" --parallel ${grix_cores}
        --target all grix_win32_front_test
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS
        "${GRIX_WINDOWS_BIN}/Grixstat.exe" "${GRIX_WINDOWS_BIN}/Grixnbtstat.exe"
        "${GRIX_WINDOWS_BIN}/Grixnet.exe" "${GRIX_WINDOWS_BIN}/Grixrete.exe"
        "${GRIX_WINDOWS_BIN}/grix-lezione.exe" "${GRIX_WINDOWS_BIN}/grix_win32_front_test.exe"
        "${GRIX_WINDOWS_ZIP}" "${GRIX_WINDOWS_MSI}")
ExternalProject_Add_StepDependencies(grix_windows_build configure
    "${grix_windows_settings_file}")
