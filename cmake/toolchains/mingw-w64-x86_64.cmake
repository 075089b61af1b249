# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# Libraries built for Windows outside the mingw sysroot (a Qt, for instance) are found
# through VELMORA_FIND_ROOT_PATH, a list of their folders. Programs built here run under
# Wine, for the tests and for anything else that runs a built program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(VELMORA_FIND_ROOT_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELMORA_FIND_ROOT_PATH})
endif()
# Try-compile projects see the same roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
