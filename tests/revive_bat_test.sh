#!/usr/bin/env bash
# revive.bat under wine's cmd, as a player drops files onto it: a folder
# and file names with spaces, &, parentheses, an apostrophe and non-ASCII
# letters; a creature whose -alive name is taken; a file that is not a
# creature. Each creature comes out as the program writes it, into the next
# free name; nothing is written over, and a failure leaves no file.
#   revive_bat_test.sh WINE PRAY_RESURRECT_EXE REVIVE_BAT EXAMPLE
# WINEPREFIX and the rest of wine's settings come from the environment.
set -euo pipefail
wine=$1 exe=$2 bat=$3 example=$4
# Wine maps Windows names to Unix ones in the locale's character set, which
# must hold the names' non-ASCII letters, whatever the machine's locale is.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program_folder="$work/pray-resurrect (test) win64"
creatures="$work/My Creatures & Co (Ñörn's)"
mkdir "$program_folder" "$creatures"
cp "$exe" "$bat" "$program_folder/"
creature="$creatures/Ñörn & Ettin (1).creature"
taken="$creatures/Ñörn & Ettin (1)-alive.creature"
broken="$creatures/not a creature.creature"
cp "$example" "$creature"
echo "taken" >"$taken"
echo "not a creature" >"$broken"

"$wine" "$exe" <"$example" >"$work/expected"
# pause waits for a key: the line on standard input. The script is named
# from its own folder: cmd /c takes a command line that begins with a quote
# by other rules, which wine's quoting of each argument does not follow.
shown=$(cd "$program_folder" && echo | "$wine" cmd /c revive.bat \
  "../$(basename "$creatures")/$(basename "$creature")" \
  "../$(basename "$creatures")/$(basename "$broken")" 2>&1)
echo "$shown"

# What cmd shows is in the console's code page, not UTF-8.
export LC_ALL=C
fail() { echo "FAILED: $*"; exit 1; }
cmp "$work/expected" "$creatures/Ñörn & Ettin (1)-alive-2.creature" ||
  fail "the creature was not revived into the next free name as the program writes it"
[ "$(cat "$taken")" = "taken" ] || fail "the file of the taken name was written over"
[ ! -e "$creatures/not a creature-alive.creature" ] || fail "a failed revival left a file"
[ "$(find "$creatures" -type f | wc -l)" -eq 4 ] || fail "other files were written: $(ls "$creatures")"
grep -q 'Revived into .*Ettin (1)-alive-2\.creature' <<<"$shown" || fail "no line naming the revived file"
grep -q 'Not revived' <<<"$shown" || fail "no line for the file not revived"
grep -q 'Error: error Tag at' <<<"$shown" || fail "the program's report was not shown"
echo "revive.bat: passed"
