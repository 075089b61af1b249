# Cross-building for another Linux machine with Debian's cross compiler
# (g++-<CMAKE_SYSTEM_PROCESSOR>-linux-gnu), set by linux-aarch64.cmake or linux-s390x.cmake; the
# programs run under qemu-user with the cross C library, no binfmt_misc needed.
set(CMAKE_SYSTEM_NAME Linux)
set(velmora_triple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${velmora_triple}-gcc)
set(CMAKE_CXX_COMPILER ${velmora_triple}-g++)
include(${CMAKE_CURRENT_LIST_DIR}/roots.cmake)

find_program(VELMORA_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
if(VELMORA_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_QEMU} -L /usr/${velmora_triple})
endif()
