#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and runs every
# test twice, as released and under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, where the first report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build -DBUILD_TESTING=ON -DPRAY_RESURRECT_WERROR=ON
cmake --build build -j
ctest --test-dir build --output-on-failure

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DPRAY_RESURRECT_WERROR=ON -DPRAY_RESURRECT_SANITIZE=ON
cmake --build build-sanitize -j
ctest --test-dir build-sanitize --output-on-failure
