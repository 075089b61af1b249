# Cross-building for aarch64 Linux (Debian's g++-aarch64-linux-gnu), run under qemu-aarch64.
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/linux-aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
