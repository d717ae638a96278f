#!/usr/bin/env bash
# The whole test suite: installs what is missing, then builds and runs every
# test twice, as released (build/) and under AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer (build-sanitize/), where the first report
# fails the run; then says why any test was skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake --workflow --preset release
cmake --workflow --preset sanitize
# ctest lists the tests that could not run here; this says why.
tools/skip-reasons.py build build-sanitize
