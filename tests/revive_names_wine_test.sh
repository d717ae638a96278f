#!/usr/bin/env bash
# pray-revive.exe under wine, given names as a drop passes them: every
# character cmd reads as its own, apostrophes, spaces, letters of other
# scripts and a path past MAX_PATH (260 characters); a taken name; a file
# that is not a creature; a folder. Each creature comes out as the filter
# writes it, into the next free name; nothing is written over, a failure
# leaves no file, and the window's lines name every file.
#   revive_names_wine_test.sh WINE PRAY_REVIVE_EXE PRAY_RESURRECT_EXE EXAMPLE
# WINEPREFIX and the rest of wine's settings come from the environment.
set -euo pipefail
wine=$1 revive=$2 filter=$3 example=$4
# Wine maps names outside ASCII to Unix ones only under a UTF-8 locale,
# which CI machines do not set.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
long=$(printf 'folder-%050d/' 1 2 3 4 5)
names=(
  "a 100% b.creature"
  "%PATH%.creature"
  "Tom&Jerry.creature"
  "wow!!.creature"
  "caret^up.creature"
  "Norn (1) [2].creature"
  "Ñörn's & Ettin.creature"
  "Норн 诺恩 ノルン.creature"
  "${long}deep.creature"
)
mkdir -p "$work/$long" "$work/folder"
for name in "${names[@]}"; do cp "$example" "$work/$name"; done
[ "${#names[8]}" -gt 260 ] || { echo "the long path is too short"; exit 1; }
echo taken >"$work/Tom&Jerry-alive.creature"
echo "not a creature" >"$work/not a creature.creature"
cp "$example" "$work/folder/in a folder.creature"

"$wine" "$filter" <"$example" >"$work/expected"
shown=$(cd "$work" && "$wine" "$revive" "${names[@]}" "not a creature.creature" folder </dev/null) &&
  status=0 || status=$?
echo "$shown"

fail() { echo "FAILED: $*"; exit 1; }
[ "$status" = 1 ] || fail "exit status $status, not 1 for the file that is not a creature"
for name in "${names[@]}"; do
  stem=${name%.creature}
  revived="$work/$stem-alive.creature"
  [ "$name" = "Tom&Jerry.creature" ] && revived="$work/$stem-alive-2.creature"
  cmp "$work/expected" "$revived" || fail "$name was not revived as the filter writes it"
  grep -qF "$name: revived into $(basename "$revived")" <<<"$shown" ||
    fail "no line for $name"
done
[ "$(cat "$work/Tom&Jerry-alive.creature")" = taken ] || fail "a taken name was written over"
cmp "$work/expected" "$work/folder/in a folder-alive.creature" || fail "the folder's file was not revived"
[ ! -e "$work/not a creature-alive.creature" ] || fail "a failed revival left a file"
grep -qF "not a creature.creature: not revived, no file written: it is not a creature file" <<<"$shown" ||
  fail "no line for the file that is not a creature"
grep -qF "10 revived, 0 with nothing to revive, 1 not revived" <<<"$shown" || fail "no summary"
leftover=$(find "$work" -name '*.tmp')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
echo "pray-revive under wine: passed"
