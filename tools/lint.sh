#!/usr/bin/env bash
# Static checks: clang-tidy over the project's own sources, with every
# finding an error (the checks are listed in .clang-tidy; the static
# analyser's run on the programs' sources only). The Windows-only
# sources are checked with the compile commands of the Windows cross-build,
# as clang compiling for Windows; everything else with those of the lint
# preset.
#   tools/lint.sh [configure|check]
# configure writes the compile commands, check runs clang-tidy over them;
# with neither, both. .ci/run configures first and checks beside its other
# steps, which do not touch what the check reads.
set -euo pipefail
cd "$(dirname "$0")/.."
phase=${1:-all}
case $phase in
  all | configure | check) ;;
  *) echo "usage: tools/lint.sh [configure|check]" >&2; exit 2 ;;
esac

if [ "$phase" != check ]; then
  # The fuzzers' and the Windows build's zlib and libdeflate are compiled
  # from the fetched sources.
  tools/fetch-sources.sh
  cmake --preset lint >/dev/null
  cmake --preset windows >/dev/null
  # The players' texts, a header the build writes, which sources include.
  cmake --build build-lint --target pray_resurrect_texts_files >/dev/null
  cmake --build build-windows --target pray_resurrect_texts_files >/dev/null
fi
[ "$phase" != configure ] || exit 0

# One line of clang-tidy's arguments per source, all in one pool, so that
# no core waits for the last file of one group while another group waits to
# start.
arguments() {
  # The cross compiler's flags, read as clang's for the same target, with
  # the cross compiler's C++ and system headers; clang brings its own
  # builtin ones. These come first, while the Windows build's compile
  # commands are as configured above.
  local windows_headers
  windows_headers=$(echo | x86_64-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 |
    sed -n '/^#include <...> search starts here:/,/^End of search list./p' |
    grep -E '/c\+\+|/x86_64-w64-mingw32/include$' | sed 's/^ */--extra-arg=-isystem/' |
    tr '\n' ' ')
  git ls-files '*_win32.cc' | sed "s|^|-p build-windows --extra-arg=--target=x86_64-w64-mingw32 \
--extra-arg=-Wno-unknown-warning-option $windows_headers|"
  # The tests, fuzzers and benchmarks without the static analyser, which
  # looks for faults of the shipped code's kind and there took a quarter of
  # all of clang-tidy's time (GoogleTest's assertions make long paths); the
  # probes that must not build or pass are left out.
  git ls-files 'tests/*.cc' 'fuzz/*.cc' 'bench/*.cc' ':!:*_win32.cc' \
    ':!:tests/layering/filter_include.cc' ':!:tests/layering/upward/*' ':!:tests/probes/payload_left_out.cc' \
    ':!:tests/probes/table_lacks_a_row.cc' | sed 's|^|-p build-lint --checks=-clang-analyzer-* |'
  git ls-files 'src/*.cc' ':!:*_win32.cc' | sed 's|^|-p build-lint |'
}
# Headers of this clone alone, wherever it is: its own folders, and the
# build trees' links to the layers' folders, through which the sources
# include them; never the generated texts or another project's headers.
root=$(printf '%s' "$PWD" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
header_filter="^$root/(src|tests|fuzz|bench|build-[a-z]+/layers)/"
arguments | xargs -r -P "$(nproc)" -L 1 clang-tidy --quiet "--header-filter=$header_filter"
