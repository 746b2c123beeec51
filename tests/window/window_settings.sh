#!/usr/bin/env bash
# The settings that stay, in the real window under Xvfb (xdotool presses the keys), with a
# configuration folder of the test's own: what the keys change survives a restart (the
# title tells mute and volume from the start), the command line goes over the file for its
# run without being written back, a damaged file gives one line and the defaults, and
# --no-config neither reads nor writes it. What the user made of the file stays: a link to
# it, its mode, its comments, unknown keys and damaged lines; a read-only file or a FIFO in
# its place is left as it is; two windows ending one after the other keep both their
# changes. Bounds are generous: nothing here is timed.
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
  # The run's files emptied before it starts: the job opens them only later, and a wait
  # must not read the last run's lines.
  : >"$work/out"; : >"$work/err"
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

# 6. A link into a dotfiles folder, a private file with the user's comments, an unknown key
# and a damaged line: the link stays, its target gets the one changed line, all else stays.
mkdir -p "$work/dotfiles"
rm -f "$conf"
mine=$(printf '# mine, keep\nscaler = crt\ncolour = green\nvolume = loud\n')
printf '%s\n' "$mine" >"$work/dotfiles/rovuruva.conf"
chmod 600 "$work/dotfiles/rovuruva.conf"
ln -s ../../dotfiles/rovuruva.conf "$conf"
start || exit 1
await '^ROVURUVA$'
press m
await 'muted'
finish
[ -L "$conf" ] || fail "the link became a plain file"
[ "$(cat "$work/dotfiles/rovuruva.conf")" = "$mine"$'\n'"mute = yes" ] ||
  fail "the linked file does not keep what it held with the mute added: $(cat "$work/dotfiles/rovuruva.conf")"
[ "$(stat -c %a "$work/dotfiles/rovuruva.conf")" = 600 ] || fail "its mode became $(stat -c %a "$work/dotfiles/rovuruva.conf")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "the damaged line is not named once: $(cat "$work/err")"
echo "linked: $(grep -v '^#' "$work/dotfiles/rovuruva.conf" | tr '\n' ' ')"

# 7. A read-only file: read, and left as it is at the end, with one line saying so.
rm -f "$conf"
printf 'volume = 60\n' >"$conf"
chmod 444 "$conf"
start || exit 1
await 'volume 60%'
press m
await 'muted'
finish
[ "$(cat "$conf")" = "volume = 60" ] || fail "the read-only file was replaced: $(cat "$conf")"
[ "$(stat -c %a "$conf")" = 444 ] || fail "the read-only file's mode became $(stat -c %a "$conf")"
[ "$(cat "$work/err")" = "rovuruva: the settings are not kept: $conf is read-only; it is left as it is" ] ||
  fail "a read-only file: not the one line: $(cat "$work/err")"
echo "read-only: $(cat "$work/err")"

# 8. A FIFO in the file's place: one line, the window starts with the defaults at once, and
# the FIFO is left as it is.
rm -f "$conf"
mkfifo "$conf"
start || exit 1
await '^ROVURUVA$'
press m
await 'muted'
finish
[ -p "$conf" ] || fail "the FIFO was replaced"
[ "$(cat "$work/err")" = "rovuruva: $conf: it is a FIFO (a named pipe), not a file; the defaults are used and the file is left as it is" ] ||
  fail "a FIFO: not the one line: $(cat "$work/err")"
echo "FIFO: $(cat "$work/err")"

# 9. Two windows at once: the first mutes and ends, the second turns the volume down and ends
# later; the file keeps both.
rm -f "$conf"
printf 'scaler = crt\n' >"$conf"
start || exit 1
first=$viewer first_window=$window
start || exit 1
second=$viewer second_window=$window
window=$first_window
await '^ROVURUVA$'
press m
await 'muted'
viewer=$first
finish
window=$second_window
await '^ROVURUVA$'
press minus
await 'volume 90%'
viewer=$second
finish
[ "$(cat "$conf")" = $'scaler = crt\nmute = yes\nvolume = 90' ] ||
  fail "two windows: the file does not hold both changes: $(cat "$conf")"
echo "two windows: $(tr '\n' ' ' <"$conf")"

end_window_test
