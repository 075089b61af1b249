# Cross-building for aarch64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu); the
# programs run under qemu-user with the cross C library, no binfmt_misc needed.
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/linux-aarch64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(velmora_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${velmora_triple}-gcc)
set(CMAKE_CXX_COMPILER ${velmora_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${velmora_triple})
if(VELMORA_FIND_ROOT_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELMORA_FIND_ROOT_PATH})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VELMORA_QEMU qemu-aarch64)
if(VELMORA_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_QEMU} -L /usr/${velmora_triple})
endif()
