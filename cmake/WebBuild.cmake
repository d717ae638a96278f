# The web build's own needs, for a configure with emscripten's toolchain:
# Node.js modules for emscripten's linker, and zlib built from the sources
# that npm brought into web/node_modules (pinned by web/package-lock.json).

# Debian's emscripten finds its JavaScript modules only through NODE_PATH
# when node is newer than Debian's own.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CXX_LINKER_LAUNCHER})

set(web_zlib_dir ${PROJECT_SOURCE_DIR}/web/node_modules/zlib-sync/deps/zlib)
if(NOT EXISTS ${web_zlib_dir}/zlib.h)
  message(FATAL_ERROR "zlib's sources are missing from ${web_zlib_dir}: "
    "run 'npm ci --prefix web' first (web/test.sh does)")
endif()
file(STRINGS ${web_zlib_dir}/zlib.h web_zlib_version REGEX "#define ZLIB_VERSION ")
if(NOT web_zlib_version MATCHES "\"1\\.3\\.1\"")
  message(FATAL_ERROR "${web_zlib_dir} is not zlib 1.3.1: ${web_zlib_version}")
endif()

enable_language(C)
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
