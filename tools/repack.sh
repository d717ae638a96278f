#!/usr/bin/env bash
# Packs a .tar.gz, .zip or .deb again so that the same files give the same
# bytes on any machine, from any folder, on any day: entries sorted by name,
# every time set to the given one, owners root, modes without group or world
# write, and no time or name of the machine in the compressed stream.
#   tools/repack.sh PACKAGE SOURCE_DATE_EPOCH
set -euo pipefail

package=$(realpath "$1")
epoch=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C TZ=UTC SOURCE_DATE_EPOCH=$epoch

unpacked=$work/unpacked
mkdir "$unpacked"
case $package in
  *.tar.gz)
    tar -xzf "$package" -C "$unpacked"
    chmod -R u+rwX,go+rX,go-w "$unpacked"
    (cd "$unpacked" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | sort |
      tar --create --files-from=- --format=gnu --sort=name \
        --owner=0 --group=0 --numeric-owner --mtime="@$epoch") | gzip -9n >"$work/out"
    ;;
  *.zip)
    unzip -q "$package" -d "$unpacked"
    chmod -R u+rwX,go+rX,go-w "$unpacked"
    find "$unpacked" -exec touch -h -d "@$epoch" {} +
    # -X: no owners or extra times; zip stores the local time, UTC here.
    (cd "$unpacked" && find . -mindepth 1 -printf '%P\n' | sort | zip -X -q -@ "$work/out.zip")
    mv "$work/out.zip" "$work/out"
    ;;
  *.deb)
    # dpkg-deb sorts the entries and takes its times from SOURCE_DATE_EPOCH.
    dpkg-deb --raw-extract "$package" "$unpacked"
    chmod -R u+rwX,go+rX,go-w "$unpacked"
    find "$unpacked" -exec touch -h -d "@$epoch" {} +
    dpkg-deb --root-owner-group -Zgzip -z9 --build "$unpacked" "$work/out" >/dev/null
    ;;
  *) echo "repack.sh: unknown kind of package: $package" >&2; exit 1 ;;
esac
cat "$work/out" >"$package"
