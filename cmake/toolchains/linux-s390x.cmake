# Cross-building for s390x Linux with Debian's cross compiler (g++-s390x-linux-gnu); the
# programs run under qemu-user with the cross C library, no binfmt_misc needed.
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/linux-s390x.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(velmora_triple s390x-linux-gnu)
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

find_program(VELMORA_QEMU qemu-s390x)
if(VELMORA_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_QEMU} -L /usr/${velmora_triple})
endif()
