#!/usr/bin/env bash
# Lays out DIR for tests/windows_check.bat: the Windows build's
# pray-resurrect.exe and pray-revive.exe (build-windows/), and as inputs the
# example and the web page's test inputs (build/web-inputs/, which
# web/test.sh writes), each with what the default Linux build (build/),
# which encodes with the same libdeflate, writes for it; and pray-revive's
# inputs, revive-inputs/ (all but huge.pray, whose block decodes to 3 GB:
# the filter's run has taken it, and the same work again would double the
# check's time), with the folder the Linux pray-revive leaves of them. CI
# runs the check under wine, and on Windows itself from this folder.
#   tools/windows-check.sh DIR
# With --compare, compares instead what the check left in DIR/actual/ with
# the expected bytes: under wine, whose fc.exe finds any two files the same,
# the check's own comparisons prove nothing.
#   tools/windows-check.sh --compare DIR
set -euo pipefail
if [ $# -eq 2 ] && [ "$1" = --compare ]; then
  dir=$2
  failures=0
  for input in "$dir"/inputs/*; do
    name=$(basename "$input")
    for stream in out:output err:error; do
      cmp -s "$dir/actual/$name.${stream%:*}" "$dir/expected/$name.${stream%:*}" ||
        { echo "$name: standard ${stream#*:} differs"; failures=$((failures + 1)); }
    done
  done
  diff -r "$dir/expected/revive" "$dir/actual/revive" ||
    { echo "pray-revive left another folder"; failures=$((failures + 1)); }
  echo "$(find "$dir/inputs" -type f | wc -l) inputs compared, $failures differences"
  exit $((failures > 0))
fi
[ $# -eq 1 ] || { echo "usage: tools/windows-check.sh [--compare] DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
dir=$1
rm -rf "$dir"
mkdir -p "$dir/inputs" "$dir/expected"
cp build-windows/pray-resurrect.exe build-windows/pray-revive.exe "$dir/"
# A batch file must have Windows line ends.
sed 's/$/\r/' tests/windows_check.bat >"$dir/windows_check.bat"
# The browser tests leave a copy of the example among their inputs.
cp build/web-inputs/* "$dir/inputs/"
cp examples/dead-creature.pray "$dir/inputs/"
for input in "$dir"/inputs/*; do
  name=$(basename "$input")
  status=0
  build/pray-resurrect <"$input" >"$dir/expected/$name.out" 2>"$dir/expected/$name.err" ||
    status=$?
  # A line as Windows ends it, which cmd's set /p reads.
  printf '%s\r\n' "$status" >"$dir/expected/$name.status"
done
mkdir "$dir/revive-inputs" "$dir/expected/revive"
cp "$dir"/inputs/* "$dir/revive-inputs/"
rm "$dir/revive-inputs/huge.pray"
cp "$dir"/revive-inputs/* "$dir/expected/revive/"
status=0
build/pray-revive "$dir/expected/revive" >/dev/null || status=$?
printf '%s\r\n' "$status" >"$dir/expected/revive.status"
