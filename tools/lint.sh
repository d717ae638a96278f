#!/usr/bin/env bash
# Static checks: clang-tidy over the project's own sources, with every
# finding an error (the checks are listed in .clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the compile commands are needed; the fuzzers' need clang.
cmake -S . -B build-lint -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON -DPRAY_RESURRECT_FUZZ=ON -DPRAY_RESURRECT_BENCH=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# Windows-only sources are left to the Windows build's warnings.
mapfile -t sources < <(git ls-files 'src/*.cc' 'tests/*.cc' 'fuzz/*.cc' 'bench/*.cc' ':!:*_win32.cc')
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build-lint --quiet
