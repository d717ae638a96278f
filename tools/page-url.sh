#!/usr/bin/env bash
# Prints the address at which GitHub Pages serves the site of the repository
# OWNER/NAME: https://owner.github.io/NAME/, with the owner in lower case as
# in every host name, or https://owner.github.io/ for the repository named
# OWNER.github.io itself, whose site is the owner's.
#   tools/page-url.sh OWNER/NAME
set -euo pipefail
[ $# -eq 1 ] && [[ $1 == */* ]] || { echo "usage: tools/page-url.sh OWNER/NAME" >&2; exit 2; }
owner=$(tr '[:upper:]' '[:lower:]' <<<"${1%%/*}")
name=${1#*/}
if [ "$(tr '[:upper:]' '[:lower:]' <<<"$name")" = "$owner.github.io" ]; then
  echo "https://$owner.github.io/"
else
  echo "https://$owner.github.io/$name/"
fi
