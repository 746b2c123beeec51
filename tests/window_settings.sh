#!/usr/bin/env bash
# The settings that stay, in the real window under Xvfb (xdotool presses the keys), with a
# configuration folder of the test's own: what the keys change survives a restart (the
# title tells mute and volume from the start), the command line goes over the file for its
# run without being written back, a damaged file gives one line and the defaults, and
# --no-config neither reads nor writes it. Bounds are generous: nothing here is timed.
# Usage: window_settings.sh BUILD_INTRO_DIR
set -uo pipefail
. "$(dirname "$0")/window_driver.sh"
begin_window_test "$1"
start_x_server "$work" -screen 0 1024x768x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ULTRASND BLASTER
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy
conf=$XDG_CONFIG_HOME/rovuruva/rovuruva.conf

# Starts the window with these options; sets viewer and window (empty when none came).
start() {
  (cd "$intro" && exec "$bin" --seed 5 --card gus "$@") >"$work/out" 2>"$work/err" &
  viewer=$!
  window=$(viewer_window)
  [ -n "$window" ] && return 0
  fail "no window for $*: $(cat "$work/err")"
  return 1
}
# Ends it as the desktop would (SIGTERM) and waits; the settings are written on the way out.
finish() {
  kill -TERM "$viewer" 2>/dev/null
  wait "$viewer" 2>/dev/null
  viewer=""
}

# 1. No file yet: the defaults; two steps down and mute, then the end writes them.
start || exit 1
await '^ROVURUVA$'
press minus minus
await 'volume 80%'
press m
await 'muted'
finish
[ -f "$conf" ] || fail "no $conf after the volume and mute were changed"
grep -qx 'volume = 80' "$conf" || fail "the file does not keep the volume: $(cat "$conf")"
grep -qx 'mute = yes' "$conf" || fail "the file does not keep the mute: $(cat "$conf")"
grep -q '^window' "$conf" && fail "the window's size was not changed, yet it was written: $(cat "$conf")"
[ "$(ls -A "$(dirname "$conf")")" = "rovuruva.conf" ] || fail "beside the file: $(ls -A "$(dirname "$conf")")"
echo "first run: $(grep -v '^#' "$conf" | tr '\n' ' ')"

# 2. Started again: muted from the first frame, as the file says.
start || exit 1
await 'muted'
before=$(cat "$conf")
finish
[ "$(cat "$conf")" = "$before" ] || fail "nothing changed, yet the file was rewritten"
echo "second run: muted from the start"

# 3. The command line goes over the file for its run and is not written back; what the
# viewer changes is.
start --volume 30 || exit 1
await 'muted'
press m
await 'volume 30%'
finish
grep -qx 'volume = 80' "$conf" || fail "--volume 30 was written back: $(cat "$conf")"
grep -qx 'mute = no' "$conf" || fail "the unmute was not kept: $(cat "$conf")"
echo "with --volume 30: unmuted at 30%, the file keeps 80"

# 4. --no-config: the defaults whatever the file says, and the file left alone.
before=$(cat "$conf")
start --no-config || exit 1
await '^ROVURUVA$'
press m
await 'muted'
finish
[ "$(cat "$conf")" = "$before" ] || fail "--no-config wrote the file: $(cat "$conf")"
echo "--no-config: the defaults, the file untouched"

# 5. A damaged file: one line naming it, the defaults.
printf 'volume = loud\n\001\002\003garbage\nscaler = crt\n' >"$conf"
start || exit 1
await '^ROVURUVA$'
finish
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "a damaged file: not one line: $(cat "$work/err")"
grep -q "rovuruva.conf:1: volume takes 0 to 100, not 'loud'" "$work/err" ||
  fail "the line does not name the file and its first damaged line: $(cat "$work/err")"
echo "damaged: $(cat "$work/err")"

end_window_test
