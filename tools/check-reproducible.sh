#!/usr/bin/env bash
# Checks that two clones of this commit, at different paths, at different
# times, under another time zone and umask, make byte-identical artefacts
# with tools/package.sh: the .deb, the .tar.gz, the Windows .zip and the web
# page's .zip. The first is this tree where it is the commit as it is (its
# builds are reused), a fresh clone otherwise; the second is always a fresh
# clone, deeper in another folder.
#   tools/check-reproducible.sh [WORK_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(realpath -m "${1:-build-reproducible}")
rm -rf "$work"
mkdir -p "$work"

clone() { git clone --quiet --no-hardlinks "$PWD" "$1"; }

if [ -z "$(git status --porcelain)" ]; then
  first=$PWD
else
  echo "the tree differs from its commit: packaging a clone of the commit instead"
  first=$work/first
  clone "$first"
fi
"$first/tools/package.sh" "$work/first-artefacts"

second="$work/elsewhere/a deeper (path)/pray-resurrect"
clone "$second"
# Sources that look a day older, in another time zone and with another umask.
find "$second" -path "$second/.git" -prune -o -exec touch -h -d '-1 day' {} +
(umask 0002 && TZ=Pacific/Kiritimati "$second/tools/package.sh" "$work/second-artefacts")

status=0
for artefact in "$work"/first-artefacts/*.*; do
  name=$(basename "$artefact")
  if cmp -s "$artefact" "$work/second-artefacts/$name"; then
    echo "same bytes: $name"
  else
    echo "DIFFERENT: $name"
    status=1
  fi
done
[ "$(find "$work/first-artefacts" -maxdepth 1 -type f | wc -l)" -eq 8 ] || { echo "not all eight files were made"; status=1; }
exit "$status"
