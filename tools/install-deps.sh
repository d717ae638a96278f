#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and this
# machine lacks. Extra package names may be given as arguments. On macOS,
# where the Xcode command-line tools bring clang and zlib, installs with
# Homebrew what the test suite needs besides (extra names are not taken).
set -euo pipefail

if [ "$(uname -s)" = Darwin ]; then
  [ $# -eq 0 ] || { echo "on macOS only the test suite's needs are installed, not: $*" >&2; exit 2; }
  # cmake may come from elsewhere, as on GitHub's runners.
  formulas=(googletest)
  command -v cmake >/dev/null || formulas+=(cmake)
  command -v brew >/dev/null ||
    { echo "needs Homebrew (https://brew.sh), then: brew install ${formulas[*]}" >&2; exit 1; }
  missing=()
  for formula in "${formulas[@]}"; do
    brew list --formula "$formula" >/dev/null 2>&1 || missing+=("$formula")
  done
  [ "${#missing[@]}" -eq 0 ] && exit 0
  echo "installing: ${missing[*]}"
  brew install "${missing[@]}"
  exit 0
fi

# python3 and groff-base run the documents' checks, which are skipped
# without them.
needed=(cmake make g++ zlib1g-dev libdeflate-dev libgtest-dev python3 python3-fusepy groff-base "$@")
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
