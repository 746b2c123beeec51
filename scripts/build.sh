#!/usr/bin/env bash
# Configures and builds into build/ (extra CMake options may follow). ./run and ./test both
# come here with the same settings, so one reuses what the other built. The log is kept in
# build/build.log: on success one line says what was done, on failure the whole log is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/build.log
if ! { cmake -S . -B build -G Ninja -DROVURUVA_WERROR=ON "$@" && ninja -C build; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "build: failed (the log above is in $log)" >&2
  exit 1
fi
if grep -q "^ninja: no work to do" "$log"; then
  echo "build: build/ is up to date"
else
  echo "build: built into build/ ($(grep -c '^\[[0-9]*/[0-9]*\]' "$log") steps)"
fi
