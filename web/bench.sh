#!/usr/bin/env bash
# Times the web build against the default native filter (libdeflate encodes
# in both) on the benchmark's creature-like file: the native process's wall
# and CPU seconds; the WebAssembly run under node, a fresh instance per run as
# the page makes one per file, which is the codec's pace in WebAssembly; and
# the page in headless Chromium, from the file's choice to its download being
# offered, a new browser per run. Runs take turns, so that a busy moment of
# the machine falls on each alike; medians, and the page's and the node run's
# ratios to the native wall time. All three must write the same bytes.
# Expects build-web/ from web/test.sh.
#
#   web/bench.sh            # 16 MB, 5 runs
#   RUNS=9 SIZE=128 web/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
size=${SIZE:-16}
work=build-bench/libdeflate
cmake --workflow --preset bench-libdeflate >/dev/null
file="$work/creature-$size.pray"
"$work/bench/make-bench-file" "$size" >"$file"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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
