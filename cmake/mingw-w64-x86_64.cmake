# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64). The win32 thread model is enough: the library and
# the host stand-ins start no threads.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DZEB_LALRGEN=/path/to/native/lalrgen
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEB_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZEB_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${ZEB_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${ZEB_MINGW_PREFIX}-windres)

# Appended, so that a host project can add the prefixes it installed into.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZEB_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine: the tests and the CMake package test
# find them through the emulator.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ZEB_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(ZEB_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEB_WINE})
  endif()
endif()
