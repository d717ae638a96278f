#!/usr/bin/env bash
# Builds every artefact of a release into DIR, each with its .sha256 beside
# it: the .deb and the .tar.gz (release-package preset), the Windows .zip
# (windows-package) and the web page's .zip (web), and the site unpacked
# from its .zip into DIR/pages, as Pages serves it. Installs what is missing
# first. Every package takes its times from the commit, so that every clone
# of one commit makes the same bytes (tools/check-reproducible.sh checks it).
# PAGE_URL, where it is set, is the web page's address for the guides.
#   [PAGE_URL=https://...] tools/package.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/package.sh DIR" >&2; exit 2; }
mkdir -p "$1"
out=$(realpath "$1")
cd "$(dirname "$0")/.."

# git, which gives the commit's time; dpkg-dev and file, with which CPack
# finds the .deb's dependencies; the cross compiler, its zlib and
# GoogleTest's sources, which the Windows build's configuring reads (no
# test is built here, so wine is not needed); npm and emscripten; zip and
# unzip, which pack the .zip files again.
tools/install-deps.sh git ca-certificates dpkg-dev file g++-mingw-w64-x86-64 libz-mingw-w64-dev npm emscripten zip unzip
# What the web build takes from npm, at the versions web/package-lock.json pins.
(cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
# libdeflate's and zlib's sources for the Windows and web builds, from
# Debian's source packages, checked against their pinned sums.
tools/fetch-sources.sh

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
# The web page's address, where the release workflow gives it as PAGE_URL:
# the Windows folder's guide and the filter's console hint name it, and
# without it say that the release page gives it. Set on each configure
# preset first, as a workflow preset takes no cache variables.
for preset in release windows web; do
  cmake --preset "$preset" "-DPRAY_RESURRECT_PAGE_URL=${PAGE_URL:-}" >/dev/null
done
cmake --workflow --preset release-package
cmake --workflow --preset windows-package
cmake --workflow --preset web

for artefact in build/pray-resurrect_*_amd64.deb build/pray-resurrect-*-Linux.tar.gz \
  build-windows/pray-resurrect-*-win64.zip build-web/pray-resurrect-*-web.zip; do
  cp "$artefact" "$artefact.sha256" "$out/"
done
(cd "$out" && sha256sum -c --quiet ./*.sha256)
# The site as Pages serves it, unpacked from its .zip.
rm -rf "$out/pages" "$out/pages-unpacked"
mkdir "$out/pages-unpacked"
(cd "$out/pages-unpacked" && unzip -q "$out"/pray-resurrect-*-web.zip)
mv "$out"/pages-unpacked/pray-resurrect-*-web "$out/pages"
rmdir "$out/pages-unpacked"
ls -l "$out"
