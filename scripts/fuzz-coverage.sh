#!/usr/bin/env bash
# How much of its own code each fuzz target reaches with the corpus it has: the seeds in
# fuzz/corpus/<target> and what runs of scripts/ci-fuzz.sh found in build-fuzz/corpus/<target>.
# Builds the targets with clang's source-based coverage into build-fuzzcov/, replays every input
# once, and prints llvm-cov's line and branch figures for the files each target exists for.
#   FUZZ_SECONDS=600 scripts/ci-fuzz.sh && scripts/fuzz-coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(uncrunch resources driver module)
declare -A own=(
  [uncrunch]="video/uncrunch.cpp"
  [resources]="music/resource_area.cpp music/sound_selection.cpp music/music_engine.cpp pc/sound_engine.cpp"
  [driver]="music/music_engine.cpp pc/sound_engine.cpp"
  [module]="music/music_engine.cpp pc/sound_engine.cpp"
)

cmake --preset fuzz-coverage >/dev/null
ninja -C build-fuzzcov "${targets[@]/%/_fuzz}" >/dev/null

for target in "${targets[@]}"; do
  profiles=build-fuzzcov/profiles/$target
  rm -rf "$profiles"
  mkdir -p "$profiles"
  inputs=(fuzz/corpus/$target)
  [ -d build-fuzz/corpus/$target ] && inputs+=(build-fuzz/corpus/$target)
  LLVM_PROFILE_FILE="$profiles/%p.profraw" build-fuzzcov/fuzz/${target}_fuzz -runs=0 "${inputs[@]}" \
    >"$profiles.log" 2>&1
  llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles.profdata"
  count=$(find "${inputs[@]}" -type f | wc -l)
  echo "== $target ($count inputs)"
  files=()
  for file in ${own[$target]}; do files+=("$PWD/$file"); done
  llvm-cov report build-fuzzcov/fuzz/${target}_fuzz -instr-profile="$profiles.profdata" \
    -show-region-summary=false -show-instantiation-summary=false "${files[@]}" |
    sed -e "s|$PWD/||"
done
