#!/usr/bin/env bash
# Lays out DIR for tests/windows_check.bat: the Windows build's
# pray-resurrect.exe and revive.bat (build-windows/), and as inputs the
# example and the web page's test inputs (build-zlib/web-inputs/, which
# web/test.sh writes), each with what the Linux build that also encodes
# with zlib (build-zlib/) writes for it. CI runs the check under wine, and
# on Windows itself from this folder.
#   tools/windows-check.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/windows-check.sh DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
dir=$1
rm -rf "$dir"
mkdir -p "$dir/inputs" "$dir/expected"
cp build-windows/pray-resurrect.exe build-windows/revive.bat "$dir/"
# A batch file must have Windows line ends.
sed 's/$/\r/' tests/windows_check.bat >"$dir/windows_check.bat"
# The browser tests leave a copy of the example among their inputs.
cp build-zlib/web-inputs/* "$dir/inputs/"
cp examples/dead-creature.pray "$dir/inputs/"
for input in "$dir"/inputs/*; do
  name=$(basename "$input")
  status=0
  build-zlib/pray-resurrect <"$input" >"$dir/expected/$name.out" 2>"$dir/expected/$name.err" ||
    status=$?
  # A line as Windows ends it, which cmd's set /p reads.
  printf '%s\r\n' "$status" >"$dir/expected/$name.status"
done
