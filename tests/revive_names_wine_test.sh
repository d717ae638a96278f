#!/usr/bin/env bash
# pray-revive.exe under wine, given names as a drop passes them: every
# character cmd reads as its own, apostrophes, spaces, letters of other
# scripts and a path past MAX_PATH (260 characters); a taken name; a file
# that is not a creature; a folder. Each creature comes out as the filter
# writes it, into the next free name; nothing is written over, a failure
# leaves no file, and the window's lines name every file. Then, as a
# script writes them, a drive's top folder quoted ("M:\", on a drive of
# the test's own) with a short 8.3 name after it, revived under its long
# name; Ctrl+C (SIGINT, as wine takes it) while the revived file of a
# large export is written, which leaves nothing; and the user's language.
#   revive_names_wine_test.sh WINE PRAY_REVIVE_EXE PRAY_RESURRECT_EXE EXAMPLE
# WINEPREFIX and the rest of wine's settings come from the environment.
set -euo pipefail
wine=$1 revive=$2 filter=$3 example=$4
# Wine maps names outside ASCII to Unix ones only under a UTF-8 locale,
# which CI machines do not set.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

work=$(mktemp -d)
drive=
trap 'rm -rf "$work"; [ -z "$drive" ] || rm -f "$drive"' EXIT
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

# A drive of the test's own, mapped to a folder as wine maps drives.
dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
for letter in m n o p q r s t u v w x y; do
  [ -e "$dosdevices/$letter:" ] || [ -L "$dosdevices/$letter:" ] || break
done
drive="$dosdevices/$letter:"
mkdir -p "$work/drive/inner"
ln -s "$work/drive" "$drive"
root="${letter^^}:\\"
cp "$example" "$work/drive/Norn.creature"
cp "$example" "$work/drive/inner/My Dead Norn.creature"
# A path through Z:, wine's drive for /, which its volume manager knows
# (it knows no drive made after it started).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
short=$("$wine" cmd /c dir /x "$(windows_path "$work/drive/inner")" </dev/null 2>/dev/null | tr -d '\r' |
  sed -n 's/.* \([^ ]*~[^ ]*\) My Dead Norn\.creature$/\1/p')
[ -n "$short" ] || fail "wine gave My Dead Norn.creature no short name"
# A script's line, as cmd passes it on: the C runtime reads the quote after
# the drive's backslash as a quote in the argument, and the two as one.
printf '@"%s" "%s" "%s"\r\n' "$(windows_path "$revive")" "$root" "${root}inner\\$short" >"$work/drop.bat"
shown=$("$wine" cmd /c "$(windows_path "$work/drop.bat")" </dev/null | tr -d '\r') &&
  status=0 || status=$?
echo "$shown"
[ "$status" = 0 ] || fail "exit status $status over a drive's top folder and a short name"
grep -qxF "${root}Norn.creature: revived into Norn-alive.creature" <<<"$shown" ||
  fail "the drive's top folder was not read as a folder"
grep -qxF "${root}inner\\My Dead Norn.creature: revived into My Dead Norn-alive.creature" <<<"$shown" ||
  fail "the short name was not revived under its long name"
cmp "$work/expected" "$work/drive/Norn-alive.creature" || fail "the drive's file was not revived"
cmp "$work/expected" "$work/drive/inner/My Dead Norn-alive.creature" || fail "the short name's file was not revived"

# Ctrl+C while a large export's revived file is written: the program is
# stopped as soon as its new file is seen, and sent SIGINT only where the
# file is not yet placed.
mkdir "$work/large"
tail -c +5 "$example" >"$work/blocks"
for _ in $(seq 15); do cat "$work/blocks" "$work/blocks" >"$work/more" && mv "$work/more" "$work/blocks"; done
{ printf PRAY; cat "$work/blocks"; } >"$work/large/large.creature"
rm "$work/blocks"
(cd "$work/large" && exec "$wine" "$revive" large.creature </dev/null >/dev/null) & pid=$!
until [ -e "$work/large/.pray-revive-1.tmp" ] || ! kill -0 "$pid" 2>/dev/null; do :; done
kill -STOP "$pid" 2>/dev/null || true
if [ -e "$work/large/.pray-revive-1.tmp" ] && [ ! -e "$work/large/large-alive.creature" ]; then
  echo "Ctrl+C while the revived file is written"
else
  echo "the revived file was placed before it could be stopped: Ctrl+C after it"
fi
kill -INT "$pid" 2>/dev/null || true
kill -CONT "$pid" 2>/dev/null || true
wait "$pid" || true
leftover=$(find "$work/large" -name '*.tmp')
[ -z "$leftover" ] || fail "Ctrl+C left $leftover"
if [ -e "$work/large/large-alive.creature" ]; then
  "$wine" "$filter" <"$work/large/large.creature" >"$work/large.expected"
  cmp "$work/large.expected" "$work/large/large-alive.creature" || fail "Ctrl+C left a revived file cut short"
fi
# The user's language, which wine takes from LANG: each as its catalog
# words it, in UTF-8 down a pipe; any other, English.
echo "not a creature" >"$work/Kreatur.creature"
for case in "de_DE.UTF-8|Aufruf: pray-revive DATEI-ODER-ORDNER...|Das ist keine Kreaturdatei; prüfen Sie" \
  "fr_FR.UTF-8|Utilisation : pray-revive FICHIER-OU-DOSSIER...|ce n’est pas un fichier de créature" \
  "nl_NL.UTF-8|gebruik: pray-revive BESTAND-OF-MAP...|het is geen bestand van een wezen" \
  "es_ES.UTF-8|uso: pray-revive ARCHIVO-O-CARPETA...|no es un archivo de criatura" \
  "it_IT.UTF-8|uso: pray-revive FILE-O-CARTELLA...|non è un file di creatura" \
  "xx_XX.UTF-8|usage: pray-revive FILE-OR-FOLDER...|it is not a creature file"; do
  IFS='|' read -r language usage reason <<<"$case"
  shown=$(LANG=$language LC_ALL=$language "$wine" "$revive" </dev/null || true)
  # French sets a no-break space before its colons.
  [ "${shown//$'\u00a0'/ }" = "$usage" ] || fail "in $language, started with nothing: $shown"
  shown=$(cd "$work" && LANG=$language LC_ALL=$language "$wine" "$revive" Kreatur.creature </dev/null || true)
  grep -qF "$reason" <<<"${shown//$'\u00a0'/ }" || fail "in $language, no reason in its words: $shown"
done
echo "pray-revive under wine: passed"
