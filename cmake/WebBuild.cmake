# The web build's own needs, for a configure with emscripten's toolchain:
# Node.js modules for emscripten's linker, and zlib built from Debian 12's
# source package, which tools/fetch-sources.sh unpacks (FetchedSources.cmake,
# included before, finds it).

# Debian's emscripten finds its JavaScript modules only through NODE_PATH
# when node is newer than Debian's own.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CXX_LINKER_LAUNCHER})

fetched_source(web_zlib_dir zlib-1.2.13 zlib.h ZLIB_VERSION 1.2.13)
add_library(web_zlib STATIC
  ${web_zlib_dir}/adler32.c
  ${web_zlib_dir}/compress.c
  ${web_zlib_dir}/crc32.c
  ${web_zlib_dir}/deflate.c
  ${web_zlib_dir}/inffast.c
  ${web_zlib_dir}/inflate.c
  ${web_zlib_dir}/inftrees.c
  ${web_zlib_dir}/trees.c
  ${web_zlib_dir}/uncompr.c
  ${web_zlib_dir}/zutil.c
)
target_include_directories(web_zlib SYSTEM PUBLIC ${web_zlib_dir})
# zlib's configure script would find unistd.h here too.
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H)
add_library(ZLIB::ZLIB ALIAS web_zlib)
