#!/usr/bin/env bash
# The whole test suite and full headless presentations (Esc at retrace 8500, after page 30's
# swarm has arrived at 8459) built with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into build-asan/. Any sanitizer report, anywhere, fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

if command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  compilers=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++)
fi
# The asan preset, with clang where there is one.
cmake --preset asan "${compilers[@]}" >/dev/null
ninja -C build-asan

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window host's tests run on SDL's own stand-ins for display and sound.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

log=build-asan/sanitize.log
: >"$log"
status=0
ctest --preset asan -j "$(nproc)" -V >>"$log" 2>&1 || status=$?

# The whole presentation, silent and with each card (the music rendered too, with --wav).
intro=build-asan/intro
for card in none ULTRASND BLASTER; do
  out=build-asan/presentation-$card
  mkdir -p "$out"
  echo "== presentation, card: $card" >>"$log"
  (
    cd "$intro"
    unset ULTRASND BLASTER
    args=(--press esc@8500 --trace "../presentation-$card/trace.jsonl" --text "../presentation-$card/screen.bin")
    if [ "$card" != none ]; then
      export "$card=1"
      args+=(--wav "../presentation-$card/music.wav")
    fi
    ./rovuruva-capture "${args[@]}"
  ) >>"$log" 2>&1 || { echo "presentation with card $card failed" >>"$log"; status=1; }
  if ! grep -q '"retrace": 8723, "event": "Exit", "code": 0' "$out/trace.jsonl"; then
    echo "presentation with card $card did not end at retrace 8723 with code 0" >>"$log"
    status=1
  fi
done

if grep -nE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$log"; then
  echo "ci-sanitize: sanitizer reports above (full log: $log)"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  grep -nE 'Failed|failed|\*\*\*' "$log" | head -40 || true
  echo "ci-sanitize: failures (full log: $log)"
  exit 1
fi
grep -E 'tests passed' "$log"
echo "ci-sanitize: no sanitizer report; tests and three full presentations clean"
