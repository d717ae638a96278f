#!/usr/bin/env bash
# The figures of bench/README.md that the encoder and the thread plan rest
# on. Builds the filter with each encoder (Release, in build-bench/), then,
# in turns so that a busy moment of the machine falls on each alike:
#   - the filter with libdeflate and with zlib encoding, on creature-like
#     files that decode to SIZES megabytes: CPU time (user + sys);
#   - the default build on many blocks, one large creature and tiny blocks
#     with 1, 4 and every thread: CPU, wall time and peak memory;
#   - 20,000 threads asked for on 20,000 tiny blocks, against the default;
#   - the codec's state kept from block to block, or made for each, on tiny
#     blocks.
# Prints medians of RUNS runs.
#   bench/run.sh
#   RUNS=9 SIZES="16 64" bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
sizes=${SIZES:-"1 16 128"}
work=build-bench
bin=$work/libdeflate
tools/install-deps.sh >&2
for codec in libdeflate zlib; do
  cmake --workflow --preset "bench-$codec" >/dev/null
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median of figure $2 of the results' lines that begin with the two words $1.
pick() { awk -v key="$1" -v f="$2" '$1 " " $2 == key { print $(f + 2) }' "$results" | median; }
threads_all=$(nproc)

for size in $sizes; do
  "$bin/bench/make-bench-file" "$size" >"$work/creature-$size.pray"
done
for file in many-blocks one-creature tiny-blocks; do
  "$bin/bench/make-bench-file" "$file" >"$work/$file.pray"
done
"$bin/bench/make-bench-file" tiny-blocks 20000 >"$work/tiny-20000.pray"

results=$work/results.txt
: >"$results"
for _ in $(seq "$runs"); do
  # Each line: two words for what ran, then its figures: of a process, CPU
  # seconds, peak KiB and wall seconds. A run
  # that fails would only look fast: it ends the benchmark.
  for size in $sizes; do
    for codec in libdeflate zlib; do
      echo "$size $codec $("$bin/bench/measure" "$work/creature-$size.pray" /dev/null "$work/$codec/pray-resurrect")" >>"$results"
    done
  done
  for file in many-blocks one-creature tiny-blocks; do
    for threads in 1 4 "$threads_all"; do
      echo "$file $threads $(PRAY_RESURRECT_THREADS=$threads "$bin/bench/measure" "$work/$file.pray" /dev/null \
        "$bin/pray-resurrect")" >>"$results"
    done
  done
  echo "asked-for default $("$bin/bench/measure" "$work/tiny-20000.pray" /dev/null "$bin/pray-resurrect")" >>"$results"
  echo "asked-for 20000 $(PRAY_RESURRECT_THREADS=20000 "$bin/bench/measure" "$work/tiny-20000.pray" /dev/null \
    "$bin/pray-resurrect")" >>"$results"
  echo "codec-state tiny-blocks $("$bin/bench/codec-state" "$work/tiny-blocks.pray")" >>"$results"
done

echo "Medians of $runs runs."
echo
printf '%8s %16s %10s %22s\n' 'MB' 'libdeflate CPU' 'zlib CPU' 'libdeflate / zlib'
for size in $sizes; do
  awk -v s="$size" -v l="$(pick "$size libdeflate" 1)" -v z="$(pick "$size zlib" 1)" \
    'BEGIN { printf "%8s %15.3fs %9.3fs %22.2f\n", s, l, z, l / z }'
done
echo
printf '%-13s %7s %8s %8s %9s %11s %11s %12s\n' file threads CPU wall 'peak MiB' 'CPU / 1' 'wall / 1' 'peak / 1'
for file in many-blocks one-creature tiny-blocks; do
  for threads in 1 4 "$threads_all"; do
    awk -v f="$file" -v t="$threads" -v c="$(pick "$file $threads" 1)" -v p="$(pick "$file $threads" 2)" \
      -v w="$(pick "$file $threads" 3)" -v c1="$(pick "$file 1" 1)" -v p1="$(pick "$file 1" 2)" \
      -v w1="$(pick "$file 1" 3)" 'BEGIN {
      printf "%-13s %7s %7.2fs %7.2fs %9.1f %11.2f %11.2f %12.2f\n", f, t, c, w, p / 1024, c / c1, w / w1, p / p1 }'
  done
done
echo
awk -v w="$(pick "asked-for 20000" 3)" -v p="$(pick "asked-for 20000" 2)" -v w0="$(pick "asked-for default" 3)" \
  -v p0="$(pick "asked-for default" 2)" 'BEGIN {
  printf "20,000 tiny blocks, 20,000 threads asked for: %.3fs wall, %.1f MiB peak; the default %.3fs, %.1f MiB (%.2f, %.2f)\n",
    w, p / 1024, w0, p0 / 1024, w / w0, p / p0 }'
awk -v k="$(pick "codec-state tiny-blocks" 1)" -v f="$(pick "codec-state tiny-blocks" 2)" 'BEGIN {
  printf "codec on tiny blocks, CPU: state kept %.2fs, made for each block %.2fs (%.2f)\n", k, f, f / k }'
