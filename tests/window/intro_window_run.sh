#!/usr/bin/env bash
# The real rovuruva under an X server of its own: SIGINT, SIGTERM and SIGHUP end it with
# 130, 143 and 129 at every stage, the credits screen waiting for a key included; its window
# carries the 64-pixel icon for the window manager (_NET_WM_ICON); a normal run puts no
# library chatter on the terminal, at most one line when there is no sound to be had. Bounds are generous (the exit latency itself is a figure of bench/window_cost.sh), and every
# stage is waited for by its sign (the report's lines, the events the window tells).
# Usage: intro_window_run.sh BUILD_INTRO_DIR
set -uo pipefail
set -m  # background jobs keep SIGINT, as a program started from a terminal has it
intro=$(cd "$1" && pwd)
bin=$intro/rovuruva
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for tool in Xvfb xdotool xprop; do
  command -v $tool >/dev/null || { echo "$tool is not installed (scripts/setup.sh)"; exit 1; }
done
work=$(mktemp -d)
# The settings file of this run's own: none read from the home folder, none written there.
export XDG_CONFIG_HOME=$work/config
. "$(dirname "$0")/window_driver.sh"
at_test_exit 'stop_x_server; rm -rf "$work"'
start_x_server "$work" -screen 0 1024x768x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER BLASTER
export ULTRASND=1 SDL_AUDIODRIVER=dummy ROVURUVA_REPORT=1

# Waits for a line in the run's report; false if it never came or the run ended first.
await() { waited_pid=$pid wait_for_line "$work/err" "$1"; }

ended() { ! kill -0 "$1" 2>/dev/null; }
# stage: notice (the text screen), scene (the music playing), credits (waiting for a key).
signal_case() {
  local stage=$1 signal=$2 expected=$3
  # The run's files emptied before it starts: the job opens them only later, and a wait
  # must not read the last run's lines.
  : >"$work/out"; : >"$work/err"
  (cd "$intro" && exec "$bin") >"$work/out" 2>"$work/err" &
  pid=$!
  case $stage in
    notice) await "first frame shown" || { fail "$stage: no first frame: $(cat "$work/err")"; kill -9 $pid; wait $pid; return; } ;;
    scene)
      # The picture ramping in on the panel, the music playing.
      await "traced RampPicture" || { fail "$stage: the scene never came: $(cat "$work/err")"; kill -9 $pid; wait $pid; return; } ;;
    credits)
      await "traced DropLogo" || { fail "$stage: the opening never came: $(cat "$work/err")"; kill -9 $pid; wait $pid; return; }
      local window
      window=$(window_of "$pid")
      xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
      if ! await "waits for a key"; then
        fail "$stage: the credits screen never came: $(cat "$work/err")"
        kill -9 $pid; wait $pid; return
      fi ;;
  esac
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    fail "$stage $signal: ended by itself with $? before the signal"
    return
  fi
  kill -s "$signal" "$pid"
  local rc=""
  if ! wait_until ended "$pid"; then
    fail "$stage $signal: still running $wait_seconds s after the signal"
    kill -9 "$pid"
  fi
  wait "$pid"
  rc=$?
  echo "$stage $signal: exit $rc"
  [ "$rc" -eq "$expected" ] || fail "$stage $signal: exit $rc, not $expected: $(cat "$work/err")"
  # Ended through its own way out (the window closed, the machine handed back), not killed.
  grep -q "frames drawn" "$work/err" || fail "$stage $signal: killed by the signal rather than ending"
}

for stage in notice scene credits; do
  signal_case $stage INT 130
  signal_case $stage TERM 143
  signal_case $stage HUP 129
done
# The icon the window manager shows: 64 by 64 pixels (its first two numbers), then one
# number a pixel, alpha red green blue from the top bit down: the corners clear, the middle
# of the tile opaque, the leading dot at the top right white.
: >"$work/out"; : >"$work/err"
(cd "$intro" && exec "$bin") >"$work/out" 2>"$work/err" &
pid=$!
if await "first frame shown"; then
  window=$(window_of "$pid")
  [ -n "$window" ] || fail "icon: the window never came"
  xprop -id "$window" -notype -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON | sed 's/^[^=]*= //' | tr -d ' ' | tr ',' '\n' >"$work/icon"
  echo >>"$work/icon"
  pixel() { sed -n "$((3 + $2 * 64 + $1))p" "$work/icon"; }
  if [ "$(sed -n 1,2p "$work/icon" | tr '\n' ' ')" != "64 64 " ] || [ "$(wc -l <"$work/icon")" -ne $((2 + 64 * 64)) ]; then
    fail "icon: _NET_WM_ICON is not one 64x64 picture: $(head -n 4 "$work/icon" | tr "\n" " ") ($(wc -l <"$work/icon") numbers)"
  else
    corner=$(pixel 0 0) middle=$(pixel 32 40) lead=$(pixel 44 18)
    echo "icon: 64x64, corner $corner, middle $middle, leading dot $lead"
    [ "$corner" -eq 0 ] || fail "icon: the corner is not clear: $corner"
    [ $((middle >> 24)) -eq 255 ] || fail "icon: the tile is not opaque: $middle"
    [ "$lead" -eq $((0xFFFFFFFF)) ] || fail "icon: the leading dot is not opaque white: $lead"
  fi
else
  fail "icon: no first frame: $(cat "$work/err")"
fi
kill -s TERM "$pid"
wait "$pid"

# The audio drivers as the machine has them (on one without a sound card, ALSA searches and
# fails): stderr holds no library's lines, at most our one line about the sound. The sound
# server's client keeps its runtime folder and its note of it in the scratch folder (without
# a runtime folder of the session it would make one in /tmp and leave it there).
# The run's own report (ROVURUVA_REPORT=1) tells when the sound has been opened and the music
# plays a while (the logo bouncing); its lines are left out of what is judged.
unset SDL_AUDIODRIVER
mkdir -m 700 "$work/runtime"
: >"$work/out"; : >"$work/err"
(cd "$intro" && HOME=$work XDG_RUNTIME_DIR=$work/runtime exec "$bin") >"$work/out" 2>"$work/err" &
pid=$!
await "traced BounceLogo" || fail "audio as found: the opening never came: $(cat "$work/err")"
kill -s TERM "$pid"
wait "$pid"
echo "audio as found: exit $?, stderr: $(grep -v "^rovuruva: traced " "$work/err")"
report='^rovuruva: (traced [A-Za-z]+ at retrace [0-9]+|first frame shown [0-9.]+ ms after the start|[0-9]+ frames drawn|sound: [0-9]+ Hz, .* \(audio driver [^)]*\)|.* \(video driver [^)]*\)|Presentation: .*)$'
grep -vE "$report" "$work/err" >"$work/said"
if grep -v "^rovuruva: no sound, the intro runs silent: " "$work/said" | grep -q .; then
  fail "chatter on the terminal: $(cat "$work/said")"
fi
[ "$(wc -l <"$work/said")" -le 1 ] || fail "more than one line about the sound: $(cat "$work/said")"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
