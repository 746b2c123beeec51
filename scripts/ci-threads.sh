#!/usr/bin/env bash
# The tests in which sound is pulled on another thread than the machine's (the window's audio
# device, the song's tape read while the run moves on) built with ThreadSanitizer into
# build-tsan/. Any report of a data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset tsan >/dev/null
ninja -C build-tsan >build-tsan/build.log 2>&1 || { cat build-tsan/build.log >&2; echo "ci-threads: build failed" >&2; exit 1; }

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# SDL's own stand-ins for display and sound: the audio device is a thread of SDL's that pulls
# the song as a sound card's would.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
log=build-tsan/threads.log
status=0
# The tests that play sound: the tsan test preset's list.
ctest --preset tsan -j "$(nproc)" -V >"$log" 2>&1 || status=$?
if grep -n 'WARNING: ThreadSanitizer' "$log"; then
  echo "ci-threads: ThreadSanitizer reports above (full log: $log)"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  grep -nE 'Failed|failed|\*\*\*' "$log" | head -40 || true
  echo "ci-threads: failures (full log: $log)"
  exit 1
fi
grep -E 'tests passed' "$log"
echo "ci-threads: no data race in the tests that play sound"
