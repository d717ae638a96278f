# Cross-builds a 64-bit Windows executable with Debian's mingw-w64 and runs
# what the build and the tests execute under wine.
#
# Every target takes the build type's one optimisation level, never its
# own: at -O2 and above (-fipa-ra) this g++ trusts the registers that its
# own copy of an inline or template function leaves alone, and the linker
# may keep another file's copy, built at another level.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: GoogleTest needs std::mutex and
# std::condition_variable, which this compiler's win32 model lacks.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package puts its launcher outside the path. Without wine,
# only a build without the tests (BUILD_TESTING=OFF) works.
find_program(PRAY_RESURRECT_WINE NAMES wine64 wine PATHS /usr/lib/wine)

# A prefix of the build's own, so that the tests run the same for every user,
# root in CI included; no display and no debug chatter on standard error, and
# no offer to install Mono or Gecko into the new prefix.
if(PRAY_RESURRECT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;--unset=DISPLAY;WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;${PRAY_RESURRECT_WINE}")
endif()
