#!/usr/bin/env bash
# Prints the version that project() sets in CMakeLists.txt, the one place it
# is written.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(pray-resurrect VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "CMakeLists.txt sets no version" >&2; exit 1; }
echo "$version"
