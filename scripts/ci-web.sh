#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs it in a real browser against the native
# capture tool: Debian's chromium, playwright-core and pngjs from npm (installed into
# build-web/node/), the page served on 127.0.0.1. Ends non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh

if ! command -v chromium >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "ci-web: install first: sudo apt-get install --no-install-recommends chromium" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium
fi
node_dir=build-web/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] || [ ! -f "$node_dir/node_modules/pngjs/package.json" ]; then
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

export ROVURUVA_SITE=$PWD/build-web/site
export ROVURUVA_CAPTURE=$PWD/build/intro/rovuruva-capture
export ROVURUVA_NODE_MODULES=$PWD/$node_dir/node_modules
node --test tests/web/*_test.mjs
