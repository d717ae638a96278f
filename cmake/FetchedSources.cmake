# The builds that cannot link Debian's libraries, the Windows cross-build and
# the web page, compile them from Debian's source packages, which
# tools/fetch-sources.sh unpacks: libdeflate, the version the Linux build
# links, so that every build writes the same bytes, and zlib for the web
# page. The fuzz build compiles both, with the fuzzers' instrumentation and
# the sanitizers, so that the fuzzers see inside the codecs.
set(PRAY_RESURRECT_SOURCES_DIR ${PROJECT_SOURCE_DIR}/build-sources CACHE PATH
  "Where tools/fetch-sources.sh unpacked the sources of libdeflate and zlib")

# Sets VARIABLE to the folder FOLDER of the fetched sources, once its HEADER
# defines VERSION_MACRO as VERSION; fails the configure otherwise.
function(fetched_source variable folder header version_macro version)
  set(dir ${PRAY_RESURRECT_SOURCES_DIR}/${folder})
  if(NOT EXISTS ${dir}/${header})
    message(FATAL_ERROR "${dir} is missing: run tools/fetch-sources.sh first")
  endif()
  file(STRINGS ${dir}/${header} defined REGEX "#define ${version_macro}[ \t]")
  string(REPLACE "." "\\." version_pattern ${version})
  if(NOT defined MATCHES "\"${version_pattern}\"")
    message(FATAL_ERROR "${dir} is not version ${version}: ${defined}")
  endif()
  set(${variable} ${dir} PARENT_SCOPE)
endfunction()

enable_language(C)
fetched_source(libdeflate_dir libdeflate-1.14 libdeflate.h LIBDEFLATE_VERSION_STRING 1.14)
add_library(pray_resurrect_libdeflate STATIC
  ${libdeflate_dir}/lib/adler32.c
  ${libdeflate_dir}/lib/crc32.c
  ${libdeflate_dir}/lib/deflate_compress.c
  ${libdeflate_dir}/lib/deflate_decompress.c
  ${libdeflate_dir}/lib/gzip_compress.c
  ${libdeflate_dir}/lib/gzip_decompress.c
  ${libdeflate_dir}/lib/utils.c
  ${libdeflate_dir}/lib/zlib_compress.c
  ${libdeflate_dir}/lib/zlib_decompress.c
  ${libdeflate_dir}/lib/arm/cpu_features.c
  ${libdeflate_dir}/lib/x86/cpu_features.c
)
target_include_directories(pray_resurrect_libdeflate SYSTEM PUBLIC ${libdeflate_dir})
# As libdeflate's own Makefile builds it.
set_target_properties(pray_resurrect_libdeflate PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
target_compile_definitions(pray_resurrect_libdeflate PRIVATE _ANSI_SOURCE)
if(EMSCRIPTEN)
  # The compressor is most of the page's time; WebAssembly's SIMD lets the
  # compiler vectorise its loops.
  target_compile_options(pray_resurrect_libdeflate PRIVATE -O3 -msimd128)
endif()
add_library(libdeflate::libdeflate ALIAS pray_resurrect_libdeflate)

if(EMSCRIPTEN OR PRAY_RESURRECT_FUZZ)
  fetched_source(fetched_zlib_dir zlib-1.2.13 zlib.h ZLIB_VERSION 1.2.13)
  add_library(pray_resurrect_zlib STATIC
    ${fetched_zlib_dir}/adler32.c
    ${fetched_zlib_dir}/compress.c
    ${fetched_zlib_dir}/crc32.c
    ${fetched_zlib_dir}/deflate.c
    ${fetched_zlib_dir}/inffast.c
    ${fetched_zlib_dir}/inflate.c
    ${fetched_zlib_dir}/inftrees.c
    ${fetched_zlib_dir}/trees.c
    ${fetched_zlib_dir}/uncompr.c
    ${fetched_zlib_dir}/zutil.c
  )
  target_include_directories(pray_resurrect_zlib SYSTEM PUBLIC ${fetched_zlib_dir})
  # zlib's configure script would find unistd.h here too.
  target_compile_definitions(pray_resurrect_zlib PRIVATE HAVE_UNISTD_H)
  add_library(ZLIB::ZLIB ALIAS pray_resurrect_zlib)
endif()
