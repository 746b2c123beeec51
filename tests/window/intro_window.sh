#!/usr/bin/env bash
# The real rovuruva at its ways out: without a display it says what it needs and how to
# render without one; under a display (Xvfb) Ctrl+C and SIGTERM at several moments (each
# waited for by its sign: the program started, its window, its first frame, the events it tells) end it
# at once (well within 2 s, a bound no machine load reaches) with exit code 130 or 143; with
# no usable audio device it runs on silent. How soon it ends is bench/exit_latency.sh's figure.
# Usage: intro_window.sh BUILD_INTRO_DIR
set -uo pipefail
set -m  # background jobs keep SIGINT, as a program started from a terminal has it
intro=$(cd "$1" && pwd)
bin=$intro/rovuruva
# The bound on the time from the signal to the end of the process: far above the real figure
# (tens of milliseconds), far below the minutes the presentation would run on.
bound_ms=2000
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# In a sanitizer build: the X, D-Bus and GL libraries a real window loads keep blocks for the
# life of the process, and the leak scan at exit would only lengthen the time measured here.
# Our own code's leaks are checked by every other test of that build, the window host's
# included (on SDL's dummy drivers).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
# The settings file of this run's own: none read from the home folder, none written there.
export XDG_CONFIG_HOME=$work/config
. "$(dirname "$0")/window_driver.sh"
at_test_exit 'stop_x_server; rm -rf "$work"'

# 1. No display at all, in a session with its runtime folder and without one (a login over
# the network, a service): the program's own message first, no library's line before it.
for runtime in "XDG_RUNTIME_DIR=$work" "-u XDG_RUNTIME_DIR"; do
  out=$(cd "$intro" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $runtime "$bin" 2>&1)
  rc=$?
  [ "$rc" -ne 0 ] || fail "no display: exit code 0"
  grep -q "needs a display" <<<"$out" || fail "no display: no word of the display: $out"
  grep -q "rovuruva-capture" <<<"$out" || fail "no display: no word of rovuruva-capture: $out"
  [ "$(head -n 1 <<<"$out" | cut -c1-10)" = "rovuruva: " ] || fail "no display ($runtime): another line first: $out"
  echo "no display ($runtime): exit $rc, $(wc -l <<<"$out") lines"
done

# What the window quotes of an argument, its settings file or a variable (through the window
# library's reasons) reaches the terminal with the control bytes written out: no title change,
# no colours.
mkdir -p "$work/escapes/rovuruva"
printf '\033]0;owned\007 = 1\n' >"$work/escapes/rovuruva/rovuruva.conf"
for quoted in "--seed=$(printf '\033[31m7')" ""; do
  out=$(cd "$intro" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME="$work/escapes" \
        "$bin" ${quoted:+"$quoted"} 2>&1)
  expected='\x1b]0;owned\x07'
  [ -z "$quoted" ] || expected="not '\\x1b[31m7'"
  grep -qF -- "$expected" <<<"$out" || fail "escapes (${quoted:-settings}): not shown as $expected: $out"
  ! grep -q $'\033' <<<"$out" || fail "escapes (${quoted:-settings}): a raw ESC reached the terminal: $out"
done
# The same for the refusal of a saved run aimed at a file the window reads, named through a
# link whose name holds the bytes.
escaped_link="$work/escapes/$(printf '\033[32m')program"
ln -s "$bin" "$escaped_link"
out=$(cd "$intro" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME="$work/escapes" \
      "$bin" --save-run "$escaped_link" 2>&1)
grep -qF -- '\x1b[32mprogram is ' <<<"$out" || fail "escapes (--save-run): not shown as \\x1b[32m: $out"
! grep -q $'\033' <<<"$out" || fail "escapes (--save-run): a raw ESC reached the terminal: $out"
# And for the video driver a variable names, which the library's own reason quotes.
out=$(cd "$intro" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$(printf 'no\033[33mdriver')" "$bin" --no-config 2>&1)
grep -qF -- 'no\x1b[33mdriver' <<<"$out" || fail "escapes (SDL_VIDEODRIVER): not shown as \\x1b[33m: $out"
! grep -q $'\033' <<<"$out" || fail "escapes (SDL_VIDEODRIVER): a raw ESC reached the terminal: $out"

# 2. A display of our own.
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed: the signal cases need a display"
  exit 1
fi
start_x_server "$work" -screen 0 1024x768x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER BLASTER
export ULTRASND=1

# The audio driver a variable names, quoted by the line that the run goes on silent: its
# control bytes written out too.
# The run's files emptied before it starts: the job opens them only later, and a wait
# must not read the last run's lines.
: >"$work/out"
(cd "$intro" && SDL_AUDIODRIVER="$(printf 'no\033[34maudio')" exec "$bin" --no-config) >"$work/out" 2>&1 &
silent=$!
waited_pid=$silent wait_for_line "$work/out" "runs silent"
kill "$silent" 2>/dev/null
wait "$silent" 2>/dev/null
grep -qF -- 'no\x1b[34maudio' "$work/out" || fail "escapes (SDL_AUDIODRIVER): not shown as \\x1b[34m: $(cat "$work/out")"
! grep -q $'\033' "$work/out" || fail "escapes (SDL_AUDIODRIVER): a raw ESC reached the terminal: $(cat -v "$work/out")"

# The moments a signal comes at, each by its sign: the program itself running (the shell that
# started it gone), its window open, its first frame shown (the notice, the 100 ms delay), and
# the events it tells (ROVURUVA_REPORT=1): the text fade, the opening with the music, the page
# cycle.
started() { [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$bin" ]; }
at_moment() {
  case $1 in
    started) wait_until started ;;
    window) wait_for_line "$work/out" "(video driver " ;;
    notice) wait_for_line "$work/out" "first frame shown" ;;
    *) wait_for_trace "$work/out" "$1" ;;
  esac
}
# Starts the intro, waits for `moment`, sends `signal`, and checks code and time to exit.
signal_case() {
  local signal=$1 moment=$2 audio=$3 expected=$4
  : >"$work/out"
  (cd "$intro" && SDL_AUDIODRIVER=$audio ROVURUVA_REPORT=1 exec "$bin") >"$work/out" 2>&1 &
  pid=$!
  waited_pid=$pid
  if ! at_moment "$moment" || ! kill -0 "$pid" 2>/dev/null; then
    if kill -0 "$pid" 2>/dev/null; then
      fail "$signal at $moment ($audio audio): the moment never came: $(cat "$work/out")"
      kill -9 "$pid"
      wait "$pid"
      return
    fi
    wait "$pid"
    fail "$signal at $moment ($audio audio): ended by itself with $? before the signal: $(cat "$work/out")"
    return
  fi
  local t0 t1 rc
  t0=$(now_ms)
  kill -s "$signal" "$pid"
  wait "$pid"
  rc=$?
  t1=$(now_ms)
  echo "$signal at $moment ($audio audio): exit $rc after $((t1 - t0)) ms"
  [ "$rc" -eq "$expected" ] || fail "$signal at $moment: exit $rc, not $expected: $(cat "$work/out")"
  [ $((t1 - t0)) -lt "$bound_ms" ] || fail "$signal at $moment: $((t1 - t0)) ms to exit (bound $bound_ms)"
  if grep -qiE "runtime error|segmentation|abort|sanitizer" "$work/out"; then
    fail "$signal at $moment: $(cat "$work/out")"
  fi
}

for moment in started window notice TextFadeOut DropLogo Page; do
  signal_case INT "$moment" dummy 130
  signal_case TERM "$moment" dummy 143
done
# No audio device to be had: the run goes on (into the opening) and ends normally.
signal_case TERM DropLogo nonexistent 143

# Runs the intro from FOLDER (named by ROVURUVA_DIR) by the command after LINE, and checks
# that it ended by itself in run-time error CODE with the report once on the terminal, and
# the host's LINE (a pattern) once after it.
error_case() {
  local name=$1 folder=$2 code=$3 line=$4
  shift 4
  (cd "$folder" && ROVURUVA_DIR=$PWD SDL_AUDIODRIVER=dummy timeout 20 "$@") >"$work/out" 2>&1
  local rc=$? reports said
  echo "$name: exit $rc"
  [ "$rc" -eq "$code" ] || fail "$name: exit $rc, not $code: $(cat "$work/out")"
  reports=$(grep -c "Runtime error $(printf %03d "$code") at 1C4E:" "$work/out")
  [ "$reports" -eq 1 ] || fail "$name: the report printed $reports times: $(cat "$work/out")"
  said=$(grep -c "$line" "$work/out")
  [ "$said" -eq 1 ] || fail "$name: the host's line printed $said times: $(cat "$work/out")"
}

# Without its file the intro ends by itself with error 2 and the report, once, on the terminal
# (a pseudo-terminal, when `script` is there to make one: the credits dump must not repeat it).
# The folder is named outright: otherwise the file beside the program would be found.
mkdir -p "$work/elsewhere"
terminal=()
! command -v script >/dev/null || terminal=(script -qec)
error_case "no ROVURUVA.EXE" "$work/elsewhere" 2 "^rovuruva: ROVURUVA.EXE is not in $work/elsewhere (ROVURUVA_DIR)" \
  "${terminal[@]}" "$bin" ${terminal[@]:+/dev/null}

# An intro file there that cannot be read: error 5, and after the report one line of the
# window's naming the file and the system's reason (root reads any file, so the right to is
# dropped for the run).
mkdir -p "$work/unreadable"
cp "$intro/ROVURUVA.EXE" "$work/unreadable/" && chmod 000 "$work/unreadable/ROVURUVA.EXE"
drop=()
[ "$(id -u)" -ne 0 ] || drop=(setpriv --bounding-set -dac_override,-dac_read_search)
error_case "unreadable ROVURUVA.EXE" "$work/unreadable" 5 \
  "^rovuruva: cannot read $work/unreadable/ROVURUVA.EXE: Permission denied$" "${drop[@]}" "$bin"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
