#!/usr/bin/env bash
# Runs two builds of the filter on the same inputs and says where they
# differ: each file is given on standard input with 1, 2 and 8 worker
# threads (PRAY_RESURRECT_THREADS), and the SHA-256 of standard output, the
# bytes of standard error and the exit status must match. Prints each
# difference and a count; fails when any run differs.
#
#   tools/compare-runs.sh OLD_EXE NEW_EXE FILE...
set -uo pipefail

if [ "$#" -lt 3 ]; then
  echo "usage: tools/compare-runs.sh OLD_EXE NEW_EXE FILE..." >&2
  exit 2
fi
old=$1
new=$2
shift 2
thread_counts=(1 2 8)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs executable $1 on file $2 with $3 threads; leaves standard error in
# file $4 and prints the SHA-256 of standard output, then the exit status.
run() {
  local sum
  sum=$({ PRAY_RESURRECT_THREADS=$3 "$1" <"$2" 2>"$4"; echo $? >"$4.status"; } | sha256sum)
  echo "${sum%% *} $(cat "$4.status")"
}

matched=0
differed=0
for file in "$@"; do
  for threads in "${thread_counts[@]}"; do
    read -r old_sum old_status < <(run "$old" "$file" "$threads" "$scratch/old.err")
    read -r new_sum new_status < <(run "$new" "$file" "$threads" "$scratch/new.err")
    what=()
    [ "$old_sum" = "$new_sum" ] || what+=(stdout)
    cmp -s "$scratch/old.err" "$scratch/new.err" || what+=(stderr)
    [ "$old_status" = "$new_status" ] || what+=("exit status ($old_status, now $new_status)")
    if [ "${#what[@]}" -eq 0 ]; then
      matched=$((matched + 1))
    else
      differed=$((differed + 1))
      echo "differs: $file with $threads threads: ${what[*]}"
    fi
  done
done
echo "$matched runs matched, $differed differed"
[ "$differed" -eq 0 ]
