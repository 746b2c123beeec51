#!/usr/bin/env bash
# The viewer's controls in the real window under Xvfb, driven by xdotool: the start options
# parse and refuse wrong values; pause holds the picture and the sound; a frame step, seeks
# forward and back and the page keys land on the picture rovuruva-capture shows for that
# frame; F12 writes the frame and the window-sized picture into the Pictures folder; the
# title tells paused, muted and the volume. Bounds are generous: nothing here is timed, and
# every wait is for a sign of the program (its title, the events it tells, its sound's bytes).
# Usage: viewer_window.sh BUILD_INTRO_DIR
set -uo pipefail
. "$(dirname "$0")/window_driver.sh"
begin_window_test "$1"

# 1. Options: --help names every option and key; each wrong value one line naming the
# option, exit 2.
help=$("$bin" --help)
for word in --fullscreen --window --card --volume --mute --seed --scaler --start-page --save-run Pause PgUp F12 F2 F1; do
  grep -q -- "$word" <<<"$help" || fail "--help does not name $word"
done
while read -r option value; do
  out=$(env -u DISPLAY "$bin" "$option" $value 2>&1)
  rc=$?
  [ "$rc" -eq 2 ] || fail "$option $value: exit $rc, not 2"
  [ "$(wc -l <<<"$out")" -eq 1 ] || fail "$option $value: more than one line: $out"
  grep -q -- "$option" <<<"$out" || fail "$option $value: the error does not name it: $out"
done <<'CASES'
--volume 101
--volume loud
--card adlib
--window 200x100
--window big
--start-page 31
--seed -3
--scaler smooth
--bogus
CASES

# 2. The window.
start_x_server "$work" -screen 0 1024x768x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ULTRASND BLASTER
mkdir -p "$work/config" "$work/pictures" "$work/shots"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
seed=4242

# The sound goes to a file (SDL's disk driver writes silence while the device is held). The
# on-screen display is off: the held window's pixels are compared over seconds (its messages
# fade; window_osd.sh looks at them). The run's files emptied before it starts: the job opens
# them only later, and a wait must not read the last run's lines.
: >"$work/out"
(cd "$intro" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
   ROVURUVA_REPORT=1 exec "$bin" --seed $seed --card gus --window 640x480 --no-osd) >"$work/out" 2>&1 &
viewer=$!
waited_pid=$viewer
window=$(viewer_window)
if [ -z "$window" ]; then
  server=$(xdpyinfo >/dev/null 2>&1 && echo "the X server answers" || echo "the X server answers no client")
  fail "no window ($server): $(cat "$work/out")"
  echo "$failures failure(s)"
  exit 1
fi

# The window's smallest size, as the window manager is told it: 320 wide, 240 high.
hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>&1)
grep -q "minimum size: 320 by 240" <<<"$hints" || fail "the window's minimum size is not 320x240: $hints"

# Waits for the paused frame to be another than `1`.
moved_from() { local n; n=$(frame); [ -n "$n" ] && [ "$n" != "$1" ]; }
await_move() {
  wait_until moved_from "$1" && return 0
  fail "the frame stayed at $1: $(title)"
  return 1
}
sound_bytes() { stat -c %s "$work/sound.raw" 2>/dev/null || echo 0; }
# Bytes of the sound file from `from` on that are not silence.
loud_bytes() { tail -c +"$(($1 + 1))" "$work/sound.raw" | tr -d '\000' | wc -c; }
heard_since() { [ "$(loud_bytes "$1")" -gt 0 ]; }
# The device's bytes a second, from the window's report of the sound it opened.
sound_rate() {
  sed -n 's/^rovuruva: sound: \([0-9]*\) Hz, \([0-9]*\)-bit, \([0-9]*\) channel.*/\1 \2 \3/p' "$work/out" |
    head -1 | awk '{ print $1 * $2 / 8 * $3 }'
}
# Waits until the device has taken `tenths` tenths of a second of sound after `from`: time as
# the sound device counts it, however slowly the machine runs.
grown_by() { [ "$(sound_bytes)" -ge $(($1 + $2)) ]; }
await_sound() {
  local from=$1 tenths=$2 rate
  rate=$(sound_rate)
  [ -n "$rate" ] || { fail "no report of the sound device: $(cat "$work/out")"; return 1; }
  wait_until grown_by "$from" $((rate * tenths / 10)) && return 0
  fail "the sound device took no $tenths tenths of a second of sound from byte $from: $(sound_bytes) bytes"
  return 1
}

# The window's F12 picture of the frame in the title against the capture's at that frame.
check_frame() {
  local what=$1 n
  n=$(frame)
  [ -n "$n" ] || { fail "$what: no frame in the title: $(title)"; return; }
  press F12
  await "pictures rovuruva-0*$n\.png" || return
  local picture=$work/pictures/$(printf 'rovuruva-%06u' "$n")
  [ -f "$picture.png" ] || { fail "$what: no $picture.png"; return; }
  (cd "$intro" && ULTRASND=1 "$capture" --seed $seed --shot "$n:$work/shots/$n.png" --stop-after $((n + 1))) >/dev/null 2>&1
  cmp -s "$picture.png" "$work/shots/$n.png" || { fail "$what: frame $n differs from the capture's"; return; }
  # The window-sized one: a PNG as large as the window.
  local sized=$picture-640x480.png
  [ -f "$sized" ] || { fail "$what: no $sized"; return; }
  [ "$(od -An -tx1 -j16 -N8 "$sized" | tr -d ' \n')" = "00000280000001e0" ] || fail "$what: $sized is not 640x480"
  echo "$what: frame $n as the capture shows it"
}

# Into the opening (the logo falls), the music playing.
wait_for_trace "$work/out" DropLogo || fail "the logo never fell: $(cat "$work/out")"
wait_until heard_since 0 || fail "no music before the pause: $(sound_bytes) bytes of silence"
press p
await "paused at frame [0-9]+" || exit 1
first=$(frame)
# Pause holds the picture (the same frame in the title, the same pixels in the window) and
# the sound (what the device plays meanwhile is silence).
import -window "$window" "$work/held1.png" 2>/dev/null
held_from=$(sound_bytes)
await_sound "$held_from" 15
import -window "$window" "$work/held2.png" 2>/dev/null
[ "$(frame)" = "$first" ] || fail "paused: the frame moved on from $first to $(frame)"
if [ -f "$work/held1.png" ]; then
  cmp -s "$work/held1.png" "$work/held2.png" || fail "paused: the window's picture changed"
fi
[ "$(loud_bytes "$held_from")" -eq 0 ] || fail "paused: the sound went on"
echo "pause: frame $first held, $(($(sound_bytes) - held_from)) bytes of silence meanwhile"
check_frame "paused"

press period
await "paused at frame $((first + 1))\b"
check_frame "one frame on"

press Right Right Right
await "paused at frame $((first + 1 + 3 * 350))\b"
check_frame "15 seconds on"
press Left
await "paused at frame $((first + 1 + 2 * 350))\b"
check_frame "5 seconds back"
n=$(frame)
press Prior
await_move "$n" && check_frame "the page before"
n=$(frame)
press Next
await_move "$n"
n=$(frame)
press Next
await_move "$n" && check_frame "two pages on"

# Going on: the sound plays again; muted it is silence; the title tells.
press p
await_playing
played_from=$(sound_bytes)
wait_until heard_since "$played_from" || fail "playing: only silence"
press m
await "muted"
# What the device held before the mute is played out, then a second of it is silence.
await_sound "$(sound_bytes)" 5
muted_from=$(sound_bytes)
await_sound "$muted_from" 10
[ "$(loud_bytes "$muted_from")" -eq 0 ] || fail "muted: the sound went on"
press m minus minus
await "volume 80%"
echo "sound: plays, mutes, 80% after two steps down"

# Home: from the start again (the title frame after a pause is an early one).
mark=$(trace_mark "$work/out")
press Home
wait_for_trace "$work/out" DetectSoundCard "$mark" || fail "Home: the run did not start again"
press p
await "paused at frame [0-9]+"
n=$(frame)
[ "$n" -lt 200 ] || fail "Home: paused at frame $n, not near the start"
check_frame "from the start"
# The title's word on the pictures goes after a few seconds.
no_pictures_note() { ! title_matches "pictures"; }
wait_until no_pictures_note || fail "the pictures' note stays in the title: $(title)"

# 35 quick PgDn presses (10 ms apart, far quicker than a seek) go 35 pages on, here past the
# last page: they land on its start, the first frame of its fade-in.
(cd "$intro" && ULTRASND=1 "$capture" --quiet --seed $seed --stop-after 8700 --trace "$work/pages.jsonl" >/dev/null)
last=$(sed -n 's/.*"retrace": \([0-9]*\), "event": "FadeInPage".*/\1/p' "$work/pages.jsonl" | sed -n 30p)
press --delay 10 $(printf 'Next %.0s' $(seq 35))
if [ -n "$last" ] && await "paused at frame $((last + 2))\b"; then
  echo "35 quick PgDn: frame $((last + 2)), the last page's start"
else
  fail "35 quick PgDn: $(title), the last page starts at frame $((${last:-0} + 2))"
fi
# The DOS start-up line reached the terminal once, whatever the seeks ran again.
notice=$(cd "$intro" && "$capture" --seed $seed --stop-after 2 | head -1)
[ -n "$notice" ] && [ "$(grep -cxF -- "$notice" "$work/out")" -eq 1 ] ||
  fail "the start-up line '$notice' is on the terminal $(grep -cxF -- "$notice" "$work/out") times, not once"

kill "$viewer" 2>/dev/null
wait "$viewer" 2>/dev/null
viewer=""

# 3. Started at page 5 (and full screen, which a bare Xvfb without a window manager does
# not show): the first frames are page 5's start.
: >"$work/out"
(cd "$intro" && XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
   exec "$bin" --seed $seed --card gus --fullscreen --start-page 5) >"$work/out" 2>&1 &
viewer=$!
waited_pid=$viewer
window=$(viewer_window)
if [ -z "$window" ]; then
  fail "no full-screen window: $(cat "$work/out")"
else
  press p
  await "paused at frame [0-9]+"
  n=$(frame)
  (cd "$intro" && ULTRASND=1 "$capture" --quiet --seed $seed --stop-after 1400 --trace "$work/page5.jsonl" >/dev/null)
  page5=$(sed -n 's/.*"retrace": \([0-9]*\), "event": "Page", "page": 5,.*/\1/p' "$work/page5.jsonl")
  [ -n "$n" ] && [ -n "$page5" ] && [ "$n" -ge "$page5" ] && [ "$n" -lt $((page5 + 400)) ] ||
    fail "--start-page 5: paused at frame $n, page 5 starts at $page5"
  echo "started with --fullscreen at page 5: frame $n, the page from $page5"
fi
kill "$viewer" 2>/dev/null
wait "$viewer" 2>/dev/null
viewer=""
end_window_test
