#!/usr/bin/env bash
# Builds the web page in build-web/, tests its worker under node, and runs
# its browser tests in headless Chromium against the default native filter,
# which encodes with the same libdeflate and must write the same bytes.
# Installs what is missing first: emscripten, Chromium and its driver, and
# zip and unzip, which pack the site's .zip again, with apt-get; libdeflate's
# and zlib's sources from Debian's source packages; fflate and axe-core with
# npm.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh npm emscripten chromium chromium-driver python3-selenium zip unzip
tools/fetch-sources.sh
# fflate and axe-core, at the versions and integrity web/package-lock.json
# pins.
(cd web && npm ci --ignore-scripts --no-audit --no-fund)

cmake --workflow --preset web
(cd build-web && sha256sum -c pray-resurrect-*-web.zip.sha256)
# The site .zip unpacks into one folder, and carries the licence and the
# notices.
listing=$(cmake -E tar tf build-web/pray-resurrect-*-web.zip)
for notice in index.html LICENSE THIRD-PARTY-NOTICES; do
  grep -qx -- "pray-resurrect-[0-9.]*-web/$notice" <<<"$listing" ||
    { echo "the site .zip lacks $notice in its folder"; exit 1; }
done

# A run that throws is reported as it is, not as out of memory: the worker
# under node.
node web/worker_test.js build-web/module-bundle.js

# The default native filter, in the release preset's build/, and the test
# inputs: the web-inputs build preset builds only those two targets.
native=build
cmake --workflow --preset web-inputs
rm -rf "$native/web-inputs"
"$native/web/make-web-inputs" "$native/web-inputs"

# Debian's Python, which python3-selenium is installed for.
/usr/bin/python3 web/browser_test.py build-web "$native/pray-resurrect" "$native/web-inputs" \
  examples/dead-creature.pray
