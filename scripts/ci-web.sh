#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs it in a real browser against the native
# capture tool: Debian's chromium, playwright-core and pngjs from npm (installed into
# build-web/node/), the page served on 127.0.0.1. Ends non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh

source scripts/lib/debian.sh
command -v chromium >/dev/null || debian_install ci-web chromium || exit 1
# npm keeps its cache and its logs in the home folder, the browser its crash reports, and with
# no session runtime folder the browser's sound server client makes one in /tmp: all of them
# get scratch folders here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" && mkdir -m 700 "$scratch/runtime"
node_dir=build-web/node
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] || [ ! -f "$node_dir/node_modules/pngjs/package.json" ]; then
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && npm_config_cache=$scratch/npm-cache npm_config_logs_dir=$scratch/npm-logs \
     npm_config_update_notifier=false HOME=$scratch/home npm ci --no-audit --no-fund --loglevel=error)
fi

export ROVURUVA_SITE=$PWD/build-web/site
export ROVURUVA_CAPTURE=$PWD/build/intro/rovuruva-capture
export ROVURUVA_NODE_MODULES=$PWD/$node_dir/node_modules
HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config \
  XDG_CACHE_HOME=$scratch/home/.cache node --test tests/web/*_test.mjs
