#!/usr/bin/env bash
# Fuzzes one target, or every target side by side, for a number of seconds
# each. Fails on any crash, leak, timeout, out-of-memory or broken promise;
# the input that caused it is left in BUILD/fuzz-findings/TARGET/, to be
# added to fuzz/regressions/TARGET/ once it is fixed.
#
#   fuzz/run.sh TARGET|all SECONDS    (TARGET: one of the targets below)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(filter pray_file creature_archive codec_differential)
if [ "$#" -lt 2 ] || { [ "$1" != all ] && [[ ! " ${targets[*]} " =~ " $1 " ]]; }; then
  echo "usage: fuzz/run.sh $(IFS='|'; echo "${targets[*]}")|all SECONDS" >&2
  exit 2
fi
[ "$1" != all ] && targets=("$1")
seconds=$2
build=build-fuzz

# The fuzz build compiles zlib and libdeflate from their fetched sources.
tools/fetch-sources.sh >/dev/null
cmake --workflow --preset fuzz >/dev/null
"$build/fuzz/make-seed-corpus" "$build/fuzz-seeds"

# Each fuzzer is one process on one core, so they run side by side, as many
# at a time as there are cores, each with a log of its own, shown once all
# have ended.
logs="$build/fuzz-logs"
rm -rf "$logs"
mkdir -p "$logs"
fuzz() {
  local target=$1 status=0
  local corpus="$build/fuzz-corpus/$target" findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings" "fuzz/regressions/$target"
  # New inputs go to the first directory; seeds and past failures are read.
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -dict=fuzz/pray.dict -print_final_stats=1 \
    -artifact_prefix="$findings/" \
    "$corpus" "$build/fuzz-seeds/$target" "fuzz/regressions/$target" \
    >"$logs/$target.log" 2>&1 || status=$?
  echo "$status" >"$logs/$target.status"
}
for target in "${targets[@]}"; do
  while [ "$(jobs -pr | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "fuzzing $target for $seconds s"
  fuzz "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$logs/$target.status")" = 0 ]; then
    echo "$target: nothing found"
    grep -E '^(Done |stat::number_of_executed_units|stat::peak_rss_mb)' "$logs/$target.log" || true
  else
    echo "$target: FAILED; the end of $logs/$target.log:"
    tail -n 60 "$logs/$target.log"
    failed=1
  fi
done
exit "$failed"
