#!/usr/bin/env bash
# Times the web build against the default native filter (libdeflate encodes
# in both) on the benchmark's creature-like file: the native process's wall
# and CPU seconds; the WebAssembly run under node, a fresh instance per run as
# the page makes one per file, which is the codec's pace in WebAssembly; and
# the page in headless Chromium, from the file's choice to its download being
# offered, a new browser per run. Runs take turns, so that a busy moment of
# the machine falls on each alike; medians, and the page's and the node run's
# ratios to the native wall time. All three must write the same bytes.
#
# With "folder", on a folder of 100 exports of real size (make-export-folder):
# the page with 4 workers and with one, from choosing the folder to the last
# download offered, against the native filter run on each file in turn; the
# page's .zip must hold the native filter's output for each file. The load
# average before and after says how busy the machine was.
# Expects build-web/ from web/test.sh.
#
#   web/bench.sh            # 16 MB, 5 runs
#   RUNS=9 SIZE=128 web/bench.sh
#   RUNS=5 web/bench.sh folder
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
size=${SIZE:-16}
work=build-bench/libdeflate
cmake --workflow --preset bench-libdeflate >/dev/null
file="$work/creature-$size.pray"
"$work/bench/make-bench-file" "$size" >"$file"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

if [[ ${1:-} == folder ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target make-export-folder >/dev/null
  folder="$work/exports"
  rm -rf "$folder" "$work/native-exports" "$work"/folder-*.times
  build/tests/make-export-folder "$folder"
  mkdir "$work/native-exports"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    for file in "$folder"/*; do
      "$work/pray-resurrect" <"$file" >"$work/native-exports/${file##*/}" 2>/dev/null
    done
    awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { print end - start }' >>"$work/folder-native.times"
    /usr/bin/python3 web/bench_browser.py build-web "$folder" "$work/page-4.zip" 1 4 >>"$work/folder-page-4.times"
    /usr/bin/python3 web/bench_browser.py build-web "$folder" "$work/page-1.zip" 1 1 >>"$work/folder-page-1.times"
  done
  echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
  for zipped in "$work/page-4.zip" "$work/page-1.zip"; do
    /usr/bin/python3 - "$zipped" "$work/native-exports" <<'CHECK'
import sys, zipfile
from pathlib import Path
native = Path(sys.argv[2])
with zipfile.ZipFile(sys.argv[1]) as archive:
    names = archive.namelist()
    wanted = [f"exports/{path.stem}-alive{path.suffix}" for path in sorted(native.iterdir())]
    if names != wanted or any(archive.read(f"exports/{path.stem}-alive{path.suffix}") != path.read_bytes()
                              for path in native.iterdir()):
        sys.exit(f"{sys.argv[1]} differs from the native filter's output")
CHECK
  done
  native=$(median <"$work/folder-native.times")
  four=$(median <"$work/folder-page-4.times")
  one=$(median <"$work/folder-page-1.times")
  echo "folder: $(ls "$folder" | wc -l) exports, $(du -b "$folder" | cut -f1) bytes, $runs runs, medians"
  echo "native, one file after another: $native s wall"
  echo "page, 1 worker:  $one s from choice to last download offered"
  echo "page, 4 workers: $four s"
  awk -v f="$four" -v o="$one" -v n="$native" \
    'BEGIN { printf "4 workers / 1 worker: %.2f\n1 worker / native wall: %.2f\n", f / o, o / n }'
  exit 0
fi

rm -f "$work"/web-*.times
for _ in $(seq "$runs"); do
  "$work/bench/measure" "$file" "$work/native.out" "$work/pray-resurrect" >>"$work/web-native.times"
  node web/bench.js build-web/web/pray-resurrect-module.js "$file" "$work/node.out" 1 >>"$work/web-node.times"
  # Debian's Python, which python3-selenium is installed for.
  /usr/bin/python3 web/bench_browser.py build-web "$file" "$work/page.out" 1 >>"$work/web-page.times"
done
cmp "$work/native.out" "$work/node.out"
cmp "$work/native.out" "$work/page.out"

native_wall=$(cut -d' ' -f3 "$work/web-native.times" | median)
native_cpu=$(cut -d' ' -f1 "$work/web-native.times" | median)
node_start=$(cut -d' ' -f1 "$work/web-node.times" | median)
node_run=$(cut -d' ' -f2 "$work/web-node.times" | median)
page=$(median <"$work/web-page.times")
echo "file: $size MB decoded ($(stat -c %s "$file") bytes), $runs runs, medians"
echo "native, default build: $native_wall s wall, $native_cpu s CPU"
echo "WebAssembly under node: $node_run s (instance start $node_start s before it)"
echo "page in Chromium:       $page s from choice to download offered"
awk -v p="$page" -v w="$node_run" -v n="$native_wall" \
  'BEGIN { printf "node / native wall: %.2f\npage / native wall: %.2f\n", w / n, p / n }'
