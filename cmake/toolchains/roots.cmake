# What every toolchain file here shares, once it has set `velmora_triple`: libraries and headers
# come from the cross sysroot /usr/<triple>, and from the install prefixes of libraries built
# for the target elsewhere (Qt, GoogleTest, ...) listed in VELMORA_FIND_ROOT_PATH
# (-DVELMORA_FIND_ROOT_PATH=/a;/b); programs from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${velmora_triple})
if(VELMORA_FIND_ROOT_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VELMORA_FIND_ROOT_PATH})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
