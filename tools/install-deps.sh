#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this
# machine lacks. Extra package names may be given as arguments.
set -euo pipefail

needed=(cmake make g++ zlib1g-dev libdeflate-dev libgtest-dev python3-fusepy "$@")
missing=()
for package in "${needed[@]}"; do
  # npm also comes with a Node.js from outside Debian, whose own npm Debian's
  # package conflicts with.
  [ "$package" = npm ] && command -v npm >/dev/null && continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
