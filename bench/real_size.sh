#!/usr/bin/env bash
# Times the filter on files of the size and shape the game writes: the 100
# exports (41 to 118 KB) that build/tests/make-export-folder writes. For each
# file, the filter's CPU time (user + sys) with process start included, the
# same for a file of the magic alone (process start and nothing else), and
# the bare codec work (bench/bare_codec.cc, in-process, as the default build
# does it); medians of RUNS runs each, then over the files. Then what of the
# machinery acts at that size and what it costs (bench/machinery.cc).
#
#   bench/real_size.sh            # 5 runs of each file
#   RUNS=9 bench/real_size.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
work=build-bench
tools/install-deps.sh libdeflate-dev libbenchmark-dev >&2
cmake --workflow --preset bench-libdeflate >/dev/null
cmake --workflow --preset release >/dev/null
cmake --build --preset release --target make-export-folder >/dev/null
bin="$work/libdeflate"
folder="$work/exports"
rm -rf "$folder"
build/tests/make-export-folder "$folder" >/dev/null
printf 'PRAY' >"$work/empty.pray"

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results="$work/real-size.txt"
: >"$results"
for run in $(seq "$runs"); do
  for file in "$folder"/*; do
    # A run that fails would only look fast: it ends the benchmark.
    read -r cpu peak wall < <("$bin/bench/measure" "$file" /dev/null "$bin/pray-resurrect")
    read -r bare _ < <("$bin/bench/bare-codec" default "$file")
    read -r start _ _ < <("$bin/bench/measure" "$work/empty.pray" /dev/null "$bin/pray-resurrect")
    echo "$(basename "$file") $cpu $peak $wall $bare $start" >>"$results"
  done
done

# Per file the median of each figure, then the median over the files.
per_file() {
  awk -v f="$1" '{ print $1, $f }' "$results" | sort -k1,1 | awk '
    $1 != name { if (name != "") print_median(); name = $1; n = 0 }
    { v[++n] = $2 }
    END { print_median() }
    function print_median(   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }' | median
}
cpu=$(per_file 2)
peak=$(per_file 3)
wall=$(per_file 4)
bare=$(per_file 5)
start=$(per_file 6)
echo "Medians over $(ls "$folder" | wc -l) files of the median of $runs runs each:"
awk -v c="$cpu" -v p="$peak" -v w="$wall" -v b="$bare" -v s="$start" 'BEGIN {
  printf "filter CPU %.2f ms (wall %.2f ms, peak RSS %d KiB); process start alone %.2f ms\n", c * 1e3, w * 1e3, p, s * 1e3
  printf "bare codec work %.2f ms; filter / bare %.2f; filter less process start / bare %.2f\n", b * 1e3, c / b, (c - s) / b }'
echo
"$bin/bench/machinery" "$folder"/* | awk '
  NR == 1 { next }
  /^per file/ { print; next }
  { files++; bytes += $2; blocks += $3; threads[$4]++; if ($7) retried++; slabs += $8; pages += $9 }
  END {
    printf "%d files, %d blocks, %.1f KB each on average\n", files, blocks, bytes / files / 1000
    for (t in threads) printf "threads in the plan: %s for %d files\n", t, threads[t]
    printf "files whose plan retries a block alone: %d\n", retried
    printf "blocks small enough for the slabs: %d of %d; pages of input given back: %d\n", slabs, blocks, pages
  }'
