# 32-bit ARM Linux, hard-float: Debian's cross compiler (g++-arm-linux-gnueabihf); the programs
# it builds run under qemu-arm (qemu-user) with the cross root as their library path.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUERN_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${QUERN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUERN_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${QUERN_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/${QUERN_CROSS_TRIPLE})
# Notes that an ABI detail changed in GCC 7.1: nothing here links with code that old.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
