#!/usr/bin/env bash
# Writes the notes of a release, the version's section of CHANGELOG.md with
# each item on one line (a release's page shows every newline), then how to
# check a download before unpacking it, to FILE. VERSION, where given (a
# tag's, without its v), must be the one CMakeLists.txt sets, which is taken
# otherwise; a version without a section fails. PAGE_URL, the address of the
# published web page, ends the notes.
#   tools/release-notes.sh FILE [VERSION [PAGE_URL]]
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 3 ] ||
  { echo "usage: tools/release-notes.sh FILE [VERSION [PAGE_URL]]" >&2; exit 2; }
output=$(realpath -m "$1")
cd "$(dirname "$0")/.."
project_version=$(tools/project-version.sh)
version=${2:-$project_version}
[ "$version" = "$project_version" ] ||
  { echo "version $version is not the project's, $project_version" >&2; exit 1; }
cmake -DCHANGELOG=CHANGELOG.md -DFORMAT=notes -DVERSION="$version" -DOUTPUT="$output" \
  -P cmake/changelog.cmake
printf '\nBefore you unpack or install a download, check that it arrived whole: each has a .sha256 file beside it (sha256sum -c FILE.sha256 on Linux and macOS; on Windows, certutil -hashfile FILE SHA256 in the Command Prompt prints the sum it must hold).\n' >>"$output"
if [ -n "${3:-}" ]; then
  printf '\nThe web page, which revives creature files in your browser: %s\n' "$3" >>"$output"
fi
