#!/usr/bin/env bash
# Fails where a commit's subject, its first line, runs past 72 characters,
# merges included: git's one-line logs and the forges' lists cut it there.
# Commits before SINCE are left as they are; a clone too shallow to hold
# SINCE is checked as far as it goes.
#   tools/check-commit-subjects.sh
set -euo pipefail
cd "$(dirname "$0")/.."
readonly SINCE=19acc63
tools/install-deps.sh git
range=HEAD
git cat-file -e "$SINCE^{commit}" 2>/dev/null && range="$SINCE..HEAD"
# Characters, not bytes.
export LC_ALL=C.UTF-8
long=0
while IFS=' ' read -r commit subject; do
  if [ "${#subject}" -gt 72 ]; then
    echo "$commit's subject runs past 72 characters (${#subject}): $subject"
    long=1
  fi
done < <(git log --format='%h %s' "$range")
exit "$long"
