#!/usr/bin/env bash
# Finds, for each file, the smallest address-space limit (ulimit -v) under
# which the filter succeeds, and compares it with the run's peak memory:
# what a run reserves must follow the bytes it really decodes, whatever the
# size fields claim. Files: one 40 MB block with an honest data size field
# and the same block claiming 4 GiB; a 100 MB creature-like file; many
# blocks. One worker thread, or PRAY_RESURRECT_THREADS.
#
#   bench/address_space.sh
#   PRAY_RESURRECT_THREADS=15 bench/address_space.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=build-bench
tools/install-deps.sh >&2
cmake --workflow --preset bench-libdeflate >/dev/null
bin=$work/libdeflate
filter=$bin/pray-resurrect
# One worker by default: every worker holds a block.
export PRAY_RESURRECT_THREADS=${PRAY_RESURRECT_THREADS:-1}

for name in block-honest block-claims-4-gib many-blocks; do
  "$bin/bench/make-bench-file" "$name" >"$work/$name.pray"
done
"$bin/bench/make-bench-file" 100 >"$work/creature-100.pray"

# Whether the filter succeeds on file $1 under a limit of $2 KiB.
succeeds() { bash -c "ulimit -v $2 && exec $filter" <"$1" >/dev/null 2>&1; }

# The smallest limit in KiB, to 256 KiB, under which file $1 succeeds.
smallest_limit() {
  local low=1024 high=$((16 * 1024 * 1024))
  succeeds "$1" "$high" || { echo "fails even under $high KiB" >&2; return 1; }
  while ((high - low > 256)); do
    local middle=$(((low + high) / 2))
    if succeeds "$1" "$middle"; then high=$middle; else low=$middle; fi
  done
  echo "$high"
}

printf '%-22s %12s %12s %14s\n' file 'limit MiB' 'peak RSS MiB' '1.5 RSS + 16'
for name in block-honest block-claims-4-gib creature-100 many-blocks; do
  file="$work/$name.pray"
  limit=$(smallest_limit "$file")
  peak=$("$bin/bench/measure" "$file" /dev/null "$filter" | awk '{ print $2 }')
  awk -v n="$name" -v l="$limit" -v p="$peak" 'BEGIN {
    printf "%-22s %12.1f %12.1f %14.1f\n", n, l / 1024, p / 1024, 1.5 * p / 1024 + 16 }'
done
echo "Targets: block-claims-4-gib's limit at most block-honest's plus max(10%, 16 MiB);"
echo "the large block's and the creature's limits at most 1.5 times their peak RSS plus 16 MiB;"
echo "many blocks' limit with every thread (PRAY_RESURRECT_THREADS=$(nproc)) near its limit with one."
