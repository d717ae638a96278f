#!/usr/bin/env bash
# Fetches the sources that the Windows and web builds compile in, from
# Debian's source packages, checks every file against the SHA-256 sums below
# and unpacks each, with Debian's patches, into build-sources/:
#
#   libdeflate-1.14/  the encoder of the Windows and web builds: the
#                     version that Debian 12's libdeflate-dev links into
#                     the Linux build, so that every build writes the same
#                     bytes;
#   zlib-1.2.13/      the web build's decoder: Debian 12's zlib.
#
# apt-get source reads a deb-src list made from this machine's own apt
# sources, with lists and cache of its own in build-sources/apt/: the
# machine's apt state is left as it is. Does nothing where all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each source package's version, the folder it is unpacked into, and the
# sum of every file it is made of.
packages=("libdeflate=1.14-1 libdeflate-1.14" "zlib=1:1.2.13.dfsg-1 zlib-1.2.13")
sums="\
1f82791c5ac5623ed110e09cc991471deebfe4c419414392d1242e122c6f4c19  libdeflate_1.14-1.dsc
89e7df898c37c3427b0f39aadcf733731321a278771d20fc553f92da8d4808ac  libdeflate_1.14.orig.tar.gz
4794c379cc4e77eaeb283620bd80a7ce57b858af508f80ba6d5efbc4bcb10434  libdeflate_1.14-1.debian.tar.xz
3fa1e6b2fc525062aa88207dda52fed8e045373c809d362fe8a2bfbf7cf515a8  zlib_1.2.13.dfsg-1.dsc
71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1  zlib_1.2.13.dfsg.orig.tar.bz2
f66cf3d4f2d7defcd4d1fd1fb0a11ee39f1e01b42ec7d059c9dc5c1695133c44  zlib_1.2.13.dfsg-1.debian.tar.xz
"

sources=$PWD/build-sources
downloads=$sources/packages
apt_state=$sources/apt

unpacked() {
  for package in "${packages[@]}"; do
    [ -d "$sources/${package#* }" ] || return 1
  done
}
unpacked && exit 0

# dpkg-source unpacks and patches; apt-get source needs it too.
tools/install-deps.sh dpkg-dev

mkdir -p "$downloads"
if ! (cd "$downloads" && sha256sum --quiet -c <<<"$sums" >/dev/null 2>&1); then
  # The machine's Debian archives as source archives: Debian 12 lists them
  # in debian.sources, older systems in sources.list.
  mkdir -p "$apt_state/sources.list.d" "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >"$apt_state/sources.list.d/debian-src.sources"
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_state/sources.list.d/debian-src.list"
  fi
  apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null
    -o "Dir::Etc::SourceParts=$apt_state/sources.list.d"
    -o "Dir::State::Lists=$apt_state/lists" -o "Dir::Cache=$apt_state/cache"
    -o "APT::Sandbox::User=$(id -un)")
  "${apt[@]}" -qq update
  versions=()
  for package in "${packages[@]}"; do versions+=("${package%% *}"); done
  (cd "$downloads" && "${apt[@]}" source --download-only "${versions[@]}" >/dev/null)
  (cd "$downloads" && sha256sum --quiet -c <<<"$sums")
fi

# Unpacked in a scratch folder, where dpkg-source leaves its copy of the
# upstream tarball, then moved in place, so that a folder that is there is
# whole. The sums above have checked every file the .dsc names.
for package in "${packages[@]}"; do
  folder=${package#* }
  [ -d "$sources/$folder" ] && continue
  name=${package%%=*}
  version=${package#*=}
  version=${version%% *}
  scratch=$sources/unpacking
  rm -rf "$scratch"
  mkdir "$scratch"
  dpkg-source --no-check -x "$downloads/${name}_${version#*:}.dsc" "$scratch/$folder" >/dev/null
  mv "$scratch/$folder" "$sources/$folder"
  rm -rf "$scratch"
done
