# The web build's own needs, for a configure with emscripten's toolchain:
# Node.js modules for emscripten's linker. FetchedSources.cmake, included
# before, builds zlib for it from Debian 12's source package.

# Debian's emscripten finds its JavaScript modules only through NODE_PATH
# when node is newer than Debian's own.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CXX_LINKER_LAUNCHER})
