#!/usr/bin/env bash
# Times the web build against the native filter built with zlib on the
# benchmark's creature-like file: median CPU seconds of the native process
# and median seconds of the WebAssembly run under node (a fresh instance per
# run, as the page makes per file), and their ratio. Both must write the
# same bytes. Expects build-web/ from web/test.sh.
#
#   web/bench.sh            # 16 MB, 5 runs
#   RUNS=9 SIZE=128 web/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
size=${SIZE:-16}
work=build-bench/zlib
cmake --workflow --preset bench-zlib >/dev/null
file="$work/creature-$size.pray"
"$work/bench/make-bench-file" "$size" >"$file"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

native=$(for _ in $(seq "$runs"); do
  "$work/bench/measure" "$file" "$work/native.out" "$work/pray-resurrect" | cut -d' ' -f1
done | median)
timings=$(node web/bench.js build-web/web/pray-resurrect-module.js "$file" "$work/web.out" "$runs")
cmp "$work/native.out" "$work/web.out"
start=$(cut -d' ' -f1 <<<"$timings" | median)
web=$(cut -d' ' -f2 <<<"$timings" | median)
echo "file: $size MB decoded ($(stat -c %s "$file") bytes), $runs runs, medians"
echo "native zlib build: $native s"
echo "WebAssembly run:   $web s (instance start $start s before it)"
awk -v w="$web" -v n="$native" 'BEGIN { printf "web / native:      %.2f\n", w / n }'
