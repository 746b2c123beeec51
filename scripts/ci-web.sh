#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and runs it in a real browser against the native
# capture tool: Debian's chromium; playwright-core, pngjs, Lighthouse and axe-core from npm at
# the versions tests/web/package-lock.json pins (installed into build-web/node/); the page
# served on 127.0.0.1. Ends non-zero when anything fails, Lighthouse's and axe-core's
# findings included (tests/web/audit_test.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh

source scripts/lib/debian.sh
command -v chromium >/dev/null || debian_install ci-web chromium || exit 1

# The browser writes into the home folder (its crash reports) and, with no session runtime
# folder, its sound server client makes one in /tmp; npm keeps a cache and logs in the home
# folder; the tests' own folders and the browser's profiles go where TMPDIR says: all of them
# get scratch folders here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/npm-cache" "$scratch/npm-logs" && mkdir -m 700 "$scratch/runtime"
export npm_config_cache=$scratch/npm-cache npm_config_logs_dir=$scratch/npm-logs npm_config_update_notifier=false

node_dir=build-web/node
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) || {
    echo "ci-web: cannot install the tests' npm packages" >&2
    exit 1
  }
fi

export ROVURUVA_SITE=$PWD/build-web/site
export ROVURUVA_CAPTURE=$PWD/build/intro/rovuruva-capture
export ROVURUVA_NODE_MODULES=$PWD/$node_dir/node_modules
HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config \
  XDG_CACHE_HOME=$scratch/home/.cache TMPDIR=$scratch/tmp node --test tests/web/*_test.mjs
