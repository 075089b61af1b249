# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads), run under Wine.
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
# Libraries built for Windows elsewhere (Qt, GoogleTest, ...) are found when their install
# prefixes are listed in VELMORA_FIND_ROOT_PATH (-DVELMORA_FIND_ROOT_PATH=/a;/b).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(velmora_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${velmora_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velmora_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${velmora_triple}-windres)
set(CMAKE_AR ${velmora_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${velmora_triple}-ranlib CACHE FILEPATH "")

include(${CMAKE_CURRENT_LIST_DIR}/roots.cmake)

find_program(VELMORA_WINE NAMES wine wine64)
if(VELMORA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE})
endif()
