#!/usr/bin/env bash
# Lints the GitHub workflows in .github/workflows/ with actionlint, at the
# version and integrity tools/ci/package-lock.json pins.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd tools/ci && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
node tools/ci/lint-workflows.js .github/workflows/*.yml
