#!/usr/bin/env bash
# Builds the page once (scripts/build-web.sh) and runs its tests in three engines, one after
# the other, against the native capture tool: Debian's chromium, firefox-esr and WebKitGTK
# (webkit2gtk-driver's WebKitWebDriver and MiniBrowser, under an Xvfb of its own; Firefox and
# WebKit sound into a null sink of a pulseaudio of their own, tests/page/engines.mjs);
# playwright-core, puppeteer-core, pngjs, Lighthouse and axe-core from npm at the versions
# tests/page/package-lock.json pins (installed into build-web/node/); the page served on
# 127.0.0.1. Says per engine its version and the cases run, passed and not run there (each of
# those named above with its reason). Ends non-zero when anything fails, Lighthouse's and
# axe-core's findings included (tests/page/audit_test.mjs, Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh

source scripts/lib/debian.sh
debian_install ci-web chromium firefox-esr webkit2gtk-driver pulseaudio xvfb || exit 1

# The browser writes into the home folder (its crash reports) and, with no session runtime
# folder, its sound server client makes one in /tmp; npm keeps a cache and logs in the home
# folder; the tests' own folders and the browser's profiles go where TMPDIR says: all of them
# get scratch folders here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/npm-cache" "$scratch/npm-logs" && mkdir -m 700 "$scratch/runtime"
# A browser's sound server client never starts a sound server of its own (one would outlive the
# tests): the engines that need one get theirs from the tests.
printf 'autospawn = no\n' >"$scratch/pulse-client.conf"
export PULSE_CLIENTCONFIG=$scratch/pulse-client.conf
export npm_config_cache=$scratch/npm-cache npm_config_logs_dir=$scratch/npm-logs npm_config_update_notifier=false

node_dir=build-web/node
if ! cmp -s tests/page/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp tests/page/package.json tests/page/package-lock.json "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error) || {
    echo "ci-web: cannot install the tests' npm packages" >&2
    exit 1
  }
fi

export ROVURUVA_SITE=$PWD/build-web/site
export ROVURUVA_CAPTURE=$PWD/build/intro/rovuruva-capture
export ROVURUVA_NODE_MODULES=$PWD/$node_dir/node_modules
# Each engine's pass: node's test runner over every test file, ROVURUVA_ENGINES naming the one.
# The files of a pass run four side by side (most of their time is the intro playing in real
# time): each file starts an engine of its own (WebKit with its own X server and sound
# server), and more at once only crowd them; on 15 cores four took 61 s for WebKit's pass
# against 79 s for fourteen, which let driver calls run out of time.
concurrency=4
status=0
summary=()
all_passed=0 all_failed=0 all_skipped=0
for engine in chromium firefox webkit; do
  log=$scratch/$engine.log
  echo "ci-web: the tests in $engine"
  if ! ROVURUVA_ENGINES=$engine HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config \
       XDG_CACHE_HOME=$scratch/home/.cache TMPDIR=$scratch/tmp \
       node --test --test-concurrency="$concurrency" tests/page/*_test.mjs 2>&1 | tee "$log"; then
    status=1
  fi
  count() { sed -n "s/^# $1 \([0-9]*\)$/\1/p" "$log" | tail -1; }
  tests=$(count tests) passed=$(count pass) failed=$(count fail) skipped=$(count skipped)
  version=$(sed -n "s/^# .*# engine: $engine \([^ ]*\)$/\1/p" "$log" | sort -u | paste -sd' ')
  summary+=("ci-web: $engine ${version:-(version not seen)}: $((${tests:-0} - ${skipped:-0})) cases run, ${passed:-0} passed, ${failed:-0} failed, ${skipped:-0} not run there")
  while IFS= read -r line; do summary+=("  $line"); done < <(sed -n 's/^ *ok [0-9]* - \(.*\) # SKIP \(not run in .*\)$/\2 -- \1/p' "$log")
  all_passed=$((all_passed + ${passed:-0})) all_failed=$((all_failed + ${failed:-0})) all_skipped=$((all_skipped + ${skipped:-0}))
  [ -n "$tests" ] || { echo "ci-web: $engine's pass gave no count" >&2; status=1; }
done
printf '%s\n' "${summary[@]}"
echo "ci-web: $all_passed passed, $all_failed failed, $all_skipped skipped"
exit $status
