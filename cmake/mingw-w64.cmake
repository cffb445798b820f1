# CMake toolchain file: builds for 64-bit Windows with Debian's MinGW-w64
# compilers (the posix-threads flavour, the one whose C++ runtime has
# std::thread) and runs what the build runs, GoogleTest's discovery of the
# tests and ctest, under wine.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARLO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARLO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARLO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARLO_MINGW}-windres)

# Headers and libraries for the target only; programs from the machine
# that builds.
set(CMAKE_FIND_ROOT_PATH /usr/${QUARLO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime libraries linked into each program, so that wine
# needs no DLL from the compiler's folders (as the crate links them into the
# macro library), and a main thread with the 8 MiB of stack Linux gives it
# (the linker's default is 2 MiB): tests that nest as deep as the limit
# allows without a macro call's stack check run there.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--stack,8388608")

find_program(QUARLO_WINE NAMES wine64 wine)
if(NOT QUARLO_WINE)
  message(FATAL_ERROR "wine is needed to run the programs built for Windows (Debian: apt install wine64)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARLO_WINE})
