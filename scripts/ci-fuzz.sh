#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for FUZZ_SECONDS
# (20 by default; e.g. FUZZ_SECONDS=3600 scripts/ci-fuzz.sh for a long run). Each starts from
# its seeds in fuzz/corpus/<target> and from what earlier runs found in build-fuzz/corpus/.
# A finding stops the run with the input saved in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
targets=(uncrunch resources driver module settings)

# clang 14 with its libFuzzer and sanitizer runtimes.
source scripts/lib/debian.sh
debian_install ci-fuzz clang libclang-rt-14-dev || exit 1

cmake --preset fuzz >/dev/null
ninja -C build-fuzz "${targets[@]/%/_fuzz}"

mkdir -p build-fuzz/findings
status=0
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  log=build-fuzz/$target.log
  if build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -print_coverage=1 -artifact_prefix=build-fuzz/findings/${target}- \
       "$work" fuzz/corpus/$target >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} executions in ${seconds} s, no finding"
    # How much of our own code behind the harness it reached, file by file.
    # (A harness reaching none of them prints nothing, which is no failure.)
    { grep -E '^(UN)?COVERED_FUNC' "$log" | grep -E '/(music|pc|video|host/[a-z]+(/[a-z]+)?)/[a-z_]+\.cpp' |
      awk '{ split($5, e, "/"); f = $NF; sub(/:.*/, "", f); sub(/.*\//, "", f); got[f] += e[1]; all[f] += e[2] }
           END { for (f in got) printf "  %-20s %4d of %4d edges\n", f, got[f], all[f] }' | sort; } || true
  else
    status=1
    echo "$target: FINDING (log: $log)"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" || tail -20 "$log"
  fi
done
exit $status
