#!/usr/bin/env bash
# The presets built with the compilers Debian 12 ships as its defaults, warnings as errors,
# where the suite's own builds do not: the default preset in Release (gcc at -O3, whose
# warnings differ from -O2's) into build-release/, and the asan preset with gcc into
# build-asan-gcc/ (scripts/ci-sanitize.sh builds it with clang and runs the suite there).
# Everything is compiled, the tests and benchmarks too; nothing is run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test >/dev/null

status=0
build() {
  local name=$1 folder=$2
  shift 2
  local log=$folder/ci-compilers.log start=$SECONDS
  mkdir -p "$folder"
  if cmake --preset "$name" -B "$folder" "$@" >"$log" 2>&1 && ninja -C "$folder" >>"$log" 2>&1; then
    echo "ci-compilers: $name preset ($*) built in $((SECONDS - start)) s"
  else
    grep -E "error|FAILED" "$log" | head -40 >&2 || true
    echo "ci-compilers: the $name preset ($*) does not build (full log: $log)" >&2
    status=1
  fi
}
build default build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DROVURUVA_TESTS=ON -DROVURUVA_BENCH=ON
build asan build-asan-gcc -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
exit $status
