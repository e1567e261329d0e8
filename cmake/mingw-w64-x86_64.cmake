# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(grix_mingw x86_64-w64-mingw32)
# The posix flavour ships std::thread and friends; either serves these programs.
find_program(CMAKE_CXX_COMPILER NAMES ${grix_mingw}-g++-posix ${grix_mingw}-g++)
find_program(CMAKE_C_COMPILER NAMES ${grix_mingw}-gcc-posix ${grix_mingw}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${grix_mingw}-windres)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER)
    message(FATAL_ERROR "The Windows build needs the MinGW-w64 cross compiler "
        "(${grix_mingw}-g++ and ${grix_mingw}-windres), which is not installed. "
        "On Debian: apt-get install g++-mingw-w64-x86-64")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${grix_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs on a bare Windows: no MinGW runtime DLLs beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release carries no symbol tables: the programs go to classrooms in a zip.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
