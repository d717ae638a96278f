#!/usr/bin/env bash
# pray-revive on a folder against the filter run once per file: 100
# real-sized exports (41 to 118 KB, from make-export-folder) revived by one
# run of pray-revive, and by pray-resurrect started once per file, one after
# another, each writing its file; process starts included (hyperfine). Then
# the peak resident memory of pray-revive over the folder and of the filter
# on the largest file (/usr/bin/time -v). Uses the release build (build/).
#   bench/revive.sh            # 10 runs each
#   RUNS=20 bench/revive.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-10}
tools/install-deps.sh hyperfine time

cmake --workflow --preset release >/dev/null
cmake --build --preset release --target make-export-folder >/dev/null
work=build/bench-revive
rm -rf "$work"
mkdir -p "$work/filter-out"
build/tests/make-export-folder "$work/exports" >/dev/null

# Each run starts from the exports alone: the revived files of the run
# before are removed.
hyperfine --warmup 2 --runs "$runs" --export-markdown "$work/times.md" \
  --prepare "rm -f $work/exports/*-alive* $work/filter-out/*" \
  -n "pray-revive, one run over the folder" "build/pray-revive $work/exports" \
  -n "pray-resurrect, once per file" \
  "for f in $work/exports/*; do build/pray-resurrect <\"\$f\" >$work/filter-out/\${f##*/} 2>/dev/null; done"

# Peak resident memory, in KiB.
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'; }
rm -f "$work"/exports/*-alive*
largest=$(ls -S "$work"/exports/* | head -n 1)
revive_peak=$(peak build/pray-revive "$work/exports")
filter_peak=$(peak build/pray-resurrect <"$largest")
# The same file alone through pray-revive.
cp "$largest" "$work/largest.creature"
revive_one_peak=$(peak build/pray-revive "$work/largest.creature")
echo
echo "largest file: $(stat -c %s "$largest") bytes"
echo "peak resident memory, KiB: pray-revive over the folder $revive_peak," \
  "over the largest file $revive_one_peak; the filter on the largest file $filter_peak"
awk -v r="$revive_peak" -v f="$filter_peak" 'BEGIN { printf "ratio %.2f\n", r / f }'
