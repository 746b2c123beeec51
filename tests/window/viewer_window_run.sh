#!/usr/bin/env bash
# Saved runs from the real window under Xvfb, driven by xdotool: after seeks (one taking back
# a key the intro had been given) and an Esc, F2 saves the run shown beside the pictures and
# --save-run writes the same when the window ends; rovuruva-capture --run records exactly
# that run: the window's F12 pictures at two paused frames and of the last screen are the
# capture's shots of those frames, the intro ends at the frame the window ended on, and the
# closing begins after the saved Esc. F2 and F12 again at one frame keep the first files and
# take a counter. A signal ends the window with its run saved too, and with exit 1 when the
# run could not be kept; --save-run refuses the intro's file, the settings file, a file that
# is not a run file and a missing folder.
# Bounds are generous: nothing here is timed, and every wait is for a sign of the program (its
# title, the events it tells).
# Usage: viewer_window_run.sh BUILD_INTRO_DIR
set -uo pipefail
. "$(dirname "$0")/window_driver.sh"
begin_window_test "$1"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ULTRASND BLASTER

# 1. --save-run's refusals, before any window: one line naming the option, exit 2, the file
# as it was. The settings file counts whether it is there yet or not, by any name.
echo "somebody's notes" >"$work/notes.txt"
intro_sum=$(cksum <"$intro/ROVURUVA.EXE")
mkdir -p "$work/settings/rovuruva"
ln -s settings/rovuruva/rovuruva.conf "$work/settings-link"
while read -r target why; do
  out=$(cd "$intro" && XDG_CONFIG_HOME="$work/settings" env -u DISPLAY "$bin" --save-run "$target" 2>&1)
  rc=$?
  [ "$rc" -eq 2 ] || fail "--save-run $target ($why): exit $rc, not 2: $out"
  [ "$(wc -l <<<"$out")" -eq 1 ] || fail "--save-run $target ($why): more than one line: $out"
  grep -q -- "--save-run" <<<"$out" || fail "--save-run $target ($why): the error does not name it: $out"
done <<CASES
ROVURUVA.EXE the intro's own file
$intro/ROVURUVA.EXE the intro's own file by its full name
$work/notes.txt a file that is not a run file
$work/missing/run.txt a folder that is not there
$work a folder
$work/settings/rovuruva/rovuruva.conf the settings file not made yet
$work/settings-link a dangling link to the settings file
$bin the program itself
CASES
[ -e "$work/settings/rovuruva/rovuruva.conf" ] && fail "--save-run made the settings file"
# Just beside it: a name in the settings folder that is not the settings file is taken.
out=$(cd "$intro" && XDG_CONFIG_HOME="$work/settings" env -u DISPLAY "$bin" --save-run "$work/settings/rovuruva/run.txt" 2>&1)
rc=$?
[ "$rc" -eq 1 ] && grep -q "cannot open a window" <<<"$out" ||
  fail "--save-run beside the settings file: exit $rc, not the missing display's 1: $out"
[ "$(cat "$work/notes.txt")" = "somebody's notes" ] || fail "--save-run changed a file that is not a run file"
[ "$(cksum <"$intro/ROVURUVA.EXE")" = "$intro_sum" ] || fail "--save-run changed the intro's file"
ls -A "$work" | grep -q part && fail "a temporary file was left: $(ls -A "$work")"

# 2. The window.
start_x_server "$work" -screen 0 1024x768x24 || exit 1
mkdir -p "$work/config" "$work/pictures" "$work/shots"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
seed=2468
start_viewer() {
  # The run's files emptied before it starts: the job opens them only later, and a wait
  # must not read the last run's lines.
  : >"$work/out"
  (cd "$intro" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy ROVURUVA_REPORT=1 \
     exec "$bin" --seed $seed --card gus --window 640x480 "$@") >"$work/out" 2>&1 &
  viewer=$!
  waited_pid=$viewer
  window=$(viewer_window)
  [ -n "$window" ] && return 0
  fail "no window: $(cat "$work/out")"
  return 1
}
# The window's F12 picture of what it shows now; echoes its frame.
picture() {
  press F12
  await "pictures rovuruva-[0-9]+\.png" >&2 || return 1
  title | sed -n 's/.*pictures rovuruva-0*\([0-9][0-9]*\)\.png.*/\1/p'
}

# Seeks by `seconds` (a signed number of whole 5-second steps) with `keys`, and waits until
# the run has started again and come to the frame aimed at.
seek() {
  local keys=$1 seconds=$2 mark from
  mark=$(trace_mark "$work/out")
  from=$(last_retrace "$work/out")
  press $keys
  wait_for_seek "$work/out" "$mark" $((from + seconds * 70)) || fail "the seek by $seconds s never came: $(title)"
}
# Waits until the intro has told another event: it has run on past what was given to it.
run_on() {
  local mark
  mark=$(trace_mark "$work/out")
  wait_until retrace_after "$work/out" 0 "$mark" || fail "the intro told nothing more: $(tail -3 "$work/out")"
}

start_viewer --save-run "$work/at-exit.txt" || { echo "$failures failure(s)"; exit 1; }
wait_for_trace "$work/out" DropLogo || fail "the logo never fell: $(cat "$work/out")"
seek "Right Right" 10
# The intro's Space, then a seek back (in the same breath, so within the same frame or the
# next) that takes it back.
seek "space Left" -5
press p
await "paused at frame [0-9]+"
before=$(picture)
press p
await_playing
run_on
mark=$(trace_mark "$work/out")
press Escape
wait_for_trace "$work/out" SlideLogoOut "$mark" || fail "the Esc did not start the closing: $(tail -3 "$work/out")"
press p
await "paused at frame [0-9]+"
after=$(picture)
press F2
await "run rovuruva-run-[0-9]+\.txt in $work/pictures"
saved=$work/pictures/$(printf 'rovuruva-run-%06u.txt' "$(frame)")
# Saved again at the same frame, as a later run would: the names taken are kept, the new
# files take a counter.
stem=$(printf 'rovuruva-%06u' "$(frame)")
press F2
await "run rovuruva-run-[0-9]+-2\.txt in $work/pictures" &&
  { cmp -s "$saved" "${saved%.txt}-2.txt" || fail "the second F2 at one frame did not save the same run beside the first"; }
first_sum=$(cksum <"$work/pictures/$stem.png" 2>/dev/null)
press F12
await "pictures $stem-2\.png and -[0-9]+x[0-9]+\.png" && {
  [ "$(cksum <"$work/pictures/$stem.png")" = "$first_sum" ] || fail "the second F12 at one frame replaced the first picture"
  cmp -s "$work/pictures/$stem.png" "$work/pictures/$stem-2.png" || fail "the second F12 at one frame is another picture"
  ls "$work/pictures" | grep -qE "^$stem-2-[0-9]+x[0-9]+\.png$" || fail "no window picture beside $stem-2.png: $(ls "$work/pictures")"
}
press p
wait_for_line "$work/out" "the last screen waits for a key" || fail "the last screen never came: $(tail -3 "$work/out")"
last=$(picture)
press space 2>/dev/null  # its release finds the window gone
wait "$viewer"
rc=$?
viewer=""
[ "$rc" -eq 0 ] || fail "the window ended with $rc after Esc and a key: $(cat "$work/out")"
echo "the window: pictures at frames ${before:-?} and ${after:-?} (paused), the last screen at ${last:-?}"

# What was saved: the seed, the card, the Esc and its release, and no Space (the seek back
# took it); the window's end wrote the same.
if [ ! -f "$saved" ]; then
  fail "F2 wrote no $saved: $(ls "$work/pictures")"
else
  head -3 "$saved" | tr '\n' ' ' | grep -qx "rovuruva-run 1 seed $seed card gus " || fail "F2's run file begins otherwise: $(head -3 "$saved")"
  esc=$(sed -n 's/^key \([0-9]*\) 01$/\1/p' "$saved")
  [ -n "$esc" ] && grep -q "^key [0-9]* 81$" "$saved" || fail "F2's run has no Esc and its release: $(cat "$saved")"
  grep -qE "^key [0-9]+ (39|B9)$" "$saved" && fail "F2's run kept the Space the seek back took: $(cat "$saved")"
  cmp -s "$saved" "$work/at-exit.txt" || fail "--save-run wrote another run than F2: $(cat "$work/at-exit.txt")"
  ls -A "$work" "$work/pictures" | grep -q part && fail "a temporary file was left"

  # Recorded with --run: the same pictures at the same frames, the end where the window's was.
  (cd "$intro" && "$capture" --quiet --run "$work/at-exit.txt" --trace "$work/run.jsonl" \
     --shot "${before:-0}:$work/shots/before.png" --shot "${after:-0}:$work/shots/after.png" \
     --shot "end:$work/shots/end.png") >/dev/null 2>"$work/capture.err" ||
    fail "rovuruva-capture --run: $(cat "$work/capture.err")"
  for shot in "before ${before:-}" "after ${after:-}" "end ${last:-}"; do
    set -- $shot
    [ -n "${2:-}" ] || { fail "no picture $1 from the window"; continue; }
    cmp -s "$work/shots/$1.png" "$work/pictures/$(printf 'rovuruva-%06u.png' "$2")" ||
      fail "frame $2 ($1) differs between the window and the capture of its run"
  done
  exit_at=$(sed -n 's/.*"retrace": \([0-9]*\), "event": "Exit".*/\1/p' "$work/run.jsonl")
  closing=$(sed -n 's/.*"retrace": \([0-9]*\), "event": "SlideLogoOut".*/\1/p' "$work/run.jsonl")
  [ -n "$exit_at" ] && [ "$exit_at" = "${last:-}" ] ||
    fail "the capture's run ends at retrace ${exit_at:-?}, the window's at ${last:-?}"
  [ -n "$closing" ] && [ -n "$esc" ] && [ "$closing" -ge "$esc" ] ||
    fail "the closing begins at ${closing:-?}, the Esc came at ${esc:-?}"
  echo "recorded with --run: the same frames, Esc at $esc, the closing from $closing, the end at $exit_at"
fi

# 3. A signal ends the window: the run is saved all the same, with the signal's exit code.
start_viewer --save-run "$work/at-signal.txt" && {
  wait_for_trace "$work/out" DropLogo || fail "SIGTERM: the logo never fell: $(cat "$work/out")"
  seek Right 5
  mark=$(trace_mark "$work/out")
  press Escape
  wait_for_trace "$work/out" SlideLogoOut "$mark" || fail "SIGTERM: the Esc did not start the closing"
  kill -TERM "$viewer"
  wait "$viewer"
  rc=$?
  viewer=""
  [ "$rc" -eq 143 ] || fail "SIGTERM: exit $rc, not 143"
  head -1 "$work/at-signal.txt" 2>/dev/null | grep -qx "rovuruva-run 1" &&
    grep -q "^key [0-9]* 01$" "$work/at-signal.txt" || fail "SIGTERM: no run with its Esc saved"
  echo "SIGTERM: exit $rc, the run saved with its Esc"
}

# 4. A run that cannot be kept at the end (its folder gone while the window ran) is a failure
# however the window ends: one line naming --save-run and exit 1, a signal's code giving way.
for signal in TERM INT HUP; do
  mkdir -p "$work/gone"
  start_viewer --save-run "$work/gone/run.txt" || continue
  wait_for_line "$work/out" "first frame shown" || fail "SIG$signal: no first frame: $(cat "$work/out")"
  rm -rf "$work/gone"
  kill -s "$signal" "$viewer"
  wait "$viewer"
  rc=$?
  viewer=""
  [ "$rc" -eq 1 ] || fail "SIG$signal with the run not kept: exit $rc, not 1: $(cat "$work/out")"
  grep -q -- "^rovuruva: --save-run: " "$work/out" || fail "SIG$signal with the run not kept: no line says so: $(cat "$work/out")"
  echo "SIG$signal with the run not kept: exit $rc"
done
# 5. A file somebody puts under the name while the window runs is theirs: the end leaves it as
# it is, in one line, and no temporary file stays beside it.
start_viewer --save-run "$work/taken-later.txt" && {
  echo "somebody's notes" >"$work/taken-later.txt"
  kill -TERM "$viewer"
  wait "$viewer"
  rc=$?
  viewer=""
  [ "$rc" -eq 1 ] || fail "taken later: exit $rc, not 1"
  [ "$(cat "$work/taken-later.txt")" = "somebody's notes" ] || fail "taken later: replaced by $(cat "$work/taken-later.txt")"
  grep -qx "rovuruva: --save-run: $work/taken-later.txt is there and is not a run file; it is left as it is" "$work/out" ||
    fail "taken later: not the one line: $(cat "$work/out")"
  ls -A "$work" | grep -q part && fail "taken later: a temporary file was left: $(ls -A "$work")"
  echo "taken later: left as it is"
}
end_window_test
