#!/usr/bin/env bash
# Fuzzes one target, or every target in turn, for a number of seconds each.
# Fails on any crash, leak, timeout, out-of-memory or broken promise; the
# input that caused it is left in BUILD/fuzz-findings/TARGET/, to be added
# to fuzz/regressions/TARGET/ once it is fixed.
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

for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings" "fuzz/regressions/$target"
  echo "fuzzing $target for $seconds s"
  # New inputs go to the first directory; seeds and past failures are read.
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -dict=fuzz/pray.dict -print_final_stats=1 \
    -artifact_prefix="$findings/" \
    "$corpus" "$build/fuzz-seeds/$target" "fuzz/regressions/$target"
done
