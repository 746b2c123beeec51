#!/usr/bin/env bash
# Configures (the default preset of CMakePresets.json) and builds into build/: everything, or only the targets named (ninja's names;
# ./run names what running needs). Arguments starting with -D are CMake options. ./run and
# ./test both come here with the same settings, so one reuses what the other built.
# The whole log is kept in build/build.log; on a terminal one line shows the steps done so
# far, otherwise a line every tenth of the way; on failure the whole log is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
targets=()
for argument in "$@"; do
  case $argument in
    -D*) options+=("$argument") ;;
    *) targets+=("$argument") ;;
  esac
done
mkdir -p build
log=build/build.log
# ninja's own status, "[done/total]", read from the log as it grows.
show_progress() {
  local line done total shown=-1 tenth
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    [ "$done" -gt 0 ] || continue
    if [ -t 1 ]; then
      printf '\rbuild: %d of %d steps (%d %%)' "$done" "$total" $((100 * done / total))
      shown=0
    else
      tenth=$((10 * done / total))
      if [ "$tenth" -ne "$shown" ]; then
        echo "build: $done of $total steps"
        shown=$tenth
      fi
    fi
  done
  if [ -t 1 ] && [ "$shown" -eq 0 ]; then printf '\n'; fi
}
if [ ! -f build/build.ninja ] || [ ${#options[@]} -gt 0 ]; then
  echo "build: configuring build/"
fi
: >"$log"
if ! cmake --preset default ${options[@]+"${options[@]}"} >>"$log" 2>&1 ||
   ! ninja -C build ${targets[@]+"${targets[@]}"} 2>&1 | show_progress; then
  cat "$log" >&2
  echo "build: failed (the log above is in $log)" >&2
  exit 1
fi
if grep -q "^ninja: no work to do" "$log"; then
  echo "build: build/ is up to date"
else
  echo "build: built into build/ ($(grep -c '^\[[1-9][0-9]*/[0-9]*\]' "$log") steps)"
fi
