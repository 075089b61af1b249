# Cross-building for s390x Linux (Debian's g++-s390x-linux-gnu), run under qemu-s390x.
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/linux-s390x.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
