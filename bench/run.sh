#!/usr/bin/env bash
# Builds the filter with each codec (Release), generates creature-like files
# and times, side by side in one run, the filter with libdeflate (the
# default where it is found), the filter with zlib, and the bare codec work
# with zlib and with libdeflate. Prints medians of CPU time (user + sys),
# the ratios, the peak memory and the time per megabyte. Then the figures
# of the pipeline on a file of many blocks, a file of one large creature, a
# file of 200,000 tiny blocks, 150 MB that are not a PRAY file and the
# shipped example: CPU and wall time by thread count, CPU time against the
# bare codec work and against a C program, and peak memory by thread count,
# against the bare block-by-block work and against the input.
#
#   bench/run.sh                      # 1, 16 and 128 MB, 5 runs each
#   RUNS=9 SIZES="16 64" bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
sizes=${SIZES:-"1 16 128"}
work=build-bench

tools/install-deps.sh libdeflate-dev libbenchmark-dev >&2
for codec in libdeflate zlib; do
  cmake --workflow --preset "bench-$codec" >/dev/null
done

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs the filter of build $1 on file $2 once; prints "seconds peak_kb wall".
time_filter() {
  "$work/libdeflate/bench/measure" "$2" /dev/null "$work/$1/pray-resurrect"
}

# An empty creature file: what the filter costs before any work.
printf 'PRAY' >"$work/empty.pray"

for size in $sizes; do
  "$work/libdeflate/bench/make-bench-file" "$size" >"$work/creature-$size.pray"
done

results="$work/results.txt"
: >"$results"
for run in $(seq "$runs"); do
  for codec in libdeflate zlib; do
    timing=$(time_filter "$codec" "$work/empty.pray")
    echo "empty $codec $timing" >>"$results"
  done
  for size in $sizes; do
    file="$work/creature-$size.pray"
    for codec in libdeflate zlib; do
      # A run that fails would only look fast: it ends the benchmark.
      timing=$(time_filter "$codec" "$file")
      echo "$size filter-$codec $timing" >>"$results"
      timing=$("$work/libdeflate/bench/bare-codec" "$codec" "$file")
      echo "$size bare-$codec $timing" >>"$results"
    done
  done
done

# The median of field $3 of the lines whose first two fields are $1 and $2.
pick() { awk -v a="$1" -v b="$2" -v f="$3" '$1 == a && $2 == b { print $f }' "$results" | median; }

echo "Medians of $runs runs, CPU seconds (user + sys)."
printf '%6s %9s %12s %10s %10s %15s | %12s %12s %12s\n' MB 'file MB' \
  filter-libd filter-zlib bare-zlib bare-libdeflate \
  'libd/bare-z' 'libd/bare-l' 'zlib/bare-z'
start_libdeflate=$(pick empty libdeflate 3)
start_zlib=$(pick empty zlib 3)
for size in $sizes; do
  file_mb=$(stat -c %s "$work/creature-$size.pray" | awk '{ printf "%.1f", $1 / 1048576 }')
  fl=$(pick "$size" filter-libdeflate 3)
  fz=$(pick "$size" filter-zlib 3)
  bz=$(pick "$size" bare-zlib 3)
  bl=$(pick "$size" bare-libdeflate 3)
  awk -v s="$size" -v m="$file_mb" -v fl="$fl" -v fz="$fz" -v bz="$bz" -v bl="$bl" 'BEGIN {
    printf "%6s %9s %12.3f %10.3f %10.3f %15.3f | %12.2f %12.2f %12.2f\n",
      s, m, fl, fz, bz, bl, fl / bz, fl / bl, fz / bz }'
done
echo "Targets: libd/bare-z <= 0.60, libd/bare-l <= 1.10, zlib/bare-z <= 1.05."

echo
echo "Peak memory (max RSS) against what the filter has to hold: input + decoded data of"
echo "every block + the creature's payload + one output block. 'net' leaves out what the"
echo "process holds before any work (its RSS on an empty file)."
printf '%6s %10s %10s %10s %10s %10s %10s %10s\n' MB needed 'libd RSS' 'zlib RSS' \
  'libd/need' 'zlib/need' 'libd net' 'zlib net'
rss_start_libdeflate=$(pick empty libdeflate 4)
rss_start_zlib=$(pick empty zlib 4)
for size in $sizes; do
  awk -v s="$size" -v n="$(pick "$size" bare-libdeflate 4)" \
    -v rl="$(pick "$size" filter-libdeflate 4)" -v rz="$(pick "$size" filter-zlib 4)" \
    -v sl="$rss_start_libdeflate" -v sz="$rss_start_zlib" 'BEGIN {
    n /= 1048576; rl /= 1024; rz /= 1024; sl /= 1024; sz /= 1024
    printf "%6s %8.1fMB %8.1fMB %8.1fMB %10.2f %10.2f %10.2f %10.2f\n",
      s, n, rl, rz, rl / n, rz / n, (rl - sl) / n, (rz - sz) / n }'
done
echo "Target: within 10% (ratio <= 1.10)."

echo
echo "Time per megabyte of decoded data, after process start ($start_libdeflate s libdeflate, $start_zlib s zlib)."
printf '%6s %16s %16s\n' MB 'libd ms/MB' 'zlib ms/MB'
for size in $sizes; do
  awk -v s="$size" -v fl="$(pick "$size" filter-libdeflate 3)" -v fz="$(pick "$size" filter-zlib 3)" \
    -v sl="$start_libdeflate" -v sz="$start_zlib" 'BEGIN {
    printf "%6s %16.2f %16.2f\n", s, (fl - sl) * 1000 / s, (fz - sz) * 1000 / s }'
done
echo "Target: within 15% of each other across sizes."

echo
echo "Codec and patch alone (Google Benchmark, default build):"
"$work/libdeflate/bench/codec-benchmark" --benchmark_min_time=0.5 2>/dev/null | tail -n +4

echo
echo "The pipeline: medians of $runs runs."
all=$(nproc)
"$work/libdeflate/bench/make-bench-file" many-blocks >"$work/many-blocks.pray"
"$work/libdeflate/bench/make-bench-file" one-creature >"$work/one-creature.pray"
"$work/libdeflate/bench/make-bench-file" tiny-blocks >"$work/tiny-blocks.pray"
# 150 MB that are not a PRAY file: the report lists every byte.
head -c 150000000 /dev/urandom >"$work/random.bin"
pipeline="$work/pipeline.txt"
: >"$pipeline"
for run in $(seq "$runs"); do
  for file in many-blocks one-creature tiny-blocks; do
    input="$work/$file.pray"
    echo "$file default $(time_filter libdeflate "$input")" >>"$pipeline"
    echo "$file zlib $(time_filter zlib "$input")" >>"$pipeline"
    for threads in 1 4 "$all"; do
      echo "$file threads-$threads $(PRAY_RESURRECT_THREADS=$threads time_filter libdeflate "$input")" >>"$pipeline"
    done
    for codec in default libdeflate zlib; do
      # The work's own CPU time, then the whole process's peak memory.
      work_seconds=$("$work/libdeflate/bench/bare-codec" "$codec" "$input" | cut -d' ' -f1)
      peak=$("$work/libdeflate/bench/measure" "$input" /dev/null \
        "$work/libdeflate/bench/bare-codec" "$codec" "$input" | cut -d' ' -f2)
      echo "$file bare-$codec $work_seconds $peak" >>"$pipeline"
    done
  done
  # The report's own exit code, 1, is expected here.
  echo "random default $("$work/libdeflate/bench/measure" "$work/random.bin" /dev/null \
    "$work/libdeflate/pray-resurrect" 2>/dev/null || true)" >>"$pipeline"
  for i in $(seq 9); do
    echo "example default $(time_filter libdeflate examples/dead-creature.pray)" >>"$pipeline"
    echo "example c-filter $("$work/libdeflate/bench/measure" examples/dead-creature.pray /dev/null \
      "$work/libdeflate/bench/c-filter")" >>"$pipeline"
  done
done
p() { awk -v a="$1" -v b="$2" -v f="$3" '$1 == a && $2 == b { print $f }' "$pipeline" | median; }
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.2f", x / y }'; }
printf '%-62s %-13s %7s %9s\n' figure file value target
row() { printf '%-62s %-13s %7s %9s\n' "$@"; }
row "CPU, $all threads / CPU, one thread" tiny-blocks "$(ratio "$(p tiny-blocks threads-$all 3)" "$(p tiny-blocks threads-1 3)")" "<= 1.25"
row "wall, 4 threads / wall, one thread" tiny-blocks "$(ratio "$(p tiny-blocks threads-4 5)" "$(p tiny-blocks threads-1 5)")" "<= 0.35"
row "wall, $all threads / wall, 4 threads" tiny-blocks "$(ratio "$(p tiny-blocks threads-$all 5)" "$(p tiny-blocks threads-4 5)")" "<= 1.00"
row "wall, 4 threads / wall, one thread" many-blocks "$(ratio "$(p many-blocks threads-4 5)" "$(p many-blocks threads-1 5)")" "<= 0.35"
row "peak RSS, $all threads / peak RSS, one thread" many-blocks "$(ratio "$(p many-blocks threads-$all 4)" "$(p many-blocks threads-1 4)")" "<= 1.50"
for file in many-blocks one-creature tiny-blocks; do
  row "CPU, one thread / bare codec work (zlib in, libdeflate out)" "$file" "$(ratio "$(p $file threads-1 3)" "$(p $file bare-default 3)")" "<= 1.05"
done
row "zlib-only build CPU / bare zlib work" many-blocks "$(ratio "$(p many-blocks zlib 3)" "$(p many-blocks bare-zlib 3)")" "<= 1.02"
row "CPU on the example / C program with zlib" example "$(ratio "$(p example default 3)" "$(p example c-filter 3)")" "<= 1.00"
# Peak RSS in KiB against 1.5 times the input plus 64 MiB.
row "peak RSS / (1.5 x input + 64 MiB)" random "$(ratio "$(p random default 4)" "$((150000000 * 3 / 2 / 1024 + 65536))")" "<= 1.00"
for file in many-blocks one-creature; do
  row "peak RSS / bare block-by-block work's" "$file" "$(ratio "$(p $file default 4)" "$(p $file bare-libdeflate 4)")" "<= 1.10"
done
row "wall, default threads / one thread" one-creature "$(ratio "$(p one-creature default 5)" "$(p one-creature threads-1 5)")" "<= 1.02"
echo "Seconds: tiny-blocks one thread $(p tiny-blocks threads-1 3) CPU, bare libdeflate $(p tiny-blocks bare-libdeflate 3); many-blocks default $(p many-blocks default 3) CPU, bare libdeflate $(p many-blocks bare-libdeflate 3), bare zlib $(p many-blocks bare-zlib 3); example $(p example default 3) against $(p example c-filter 3)."
