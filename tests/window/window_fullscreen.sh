#!/usr/bin/env bash
# The real rovuruva's full screen, driven from outside: in a window on a display of its own
# (Xvfb, with a window manager that does full screen, or bare with none), F11 and Alt+Enter
# fill the screen with the picture (the screen's pixels are the window's own F12 picture at
# the screen's size) and the same key brings back the window exactly as it was, also after
# the window was resized; the settings file keeps the windowed size, also when the window
# ends in full screen; the run goes on throughout and ends on SIGTERM as usual.
# Usage: window_fullscreen.sh BUILD_INTRO_DIR wm|bare
set -uo pipefail
intro=$(cd "$1" && pwd)
mode=${2:-wm}
bin=$intro/rovuruva
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in Xvfb openbox xdotool xwininfo ffmpeg compare; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
. "$(dirname "$0")/window_driver.sh"
at_test_exit 'kill "${intro_pid:-}" "${wm:-}" 2>/dev/null; stop_x_server; rm -rf "$work"'
# The window manager keeps its settings and caches in the scratch folder, not in $HOME.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
start_x_server "$work" -screen 0 1024x768x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER BLASTER ULTRASND
# The manager runs its start-up command once it manages windows: a window mapped before
# then may never be shown.
if [ "$mode" = wm ]; then
  openbox --sm-disable --startup "touch $work/managing" >/dev/null 2>&1 &
  wm=$!
  wait_until test -e "$work/managing" || { echo "the window manager did not start"; exit 1; }
fi
mkdir -p "$work/config" "$work/pictures"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
conf=$work/config/rovuruva/rovuruva.conf
screen=$(xwininfo -root | awk '/Width/{w=$NF}/Height/{h=$NF}END{print w "x" h}')

# The run's files emptied before it starts: the job opens them only later, and a wait
# must not read the last run's lines. Without the on-screen display: the screen is set against
# the F12 picture, which never holds it.
: >"$work/out"
(cd "$intro" && SDL_AUDIODRIVER=dummy exec "$bin" --no-osd) >"$work/out" 2>&1 &
intro_pid=$!
# Looked for again until it is there: a search may trip over a window that is going away.
window=
for _ in $(seq 300); do
  window=$(timeout 5 xdotool search --onlyvisible --name ROVURUVA 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  kill -0 "$intro_pid" 2>/dev/null && state="still running" || state="ended"
  echo "no window appeared (the intro has $state): $(cat "$work/out")"
  [ "$mode" = wm ] && { kill -0 "$wm" 2>/dev/null && echo "the window manager runs" || echo "the window manager has ended"; }
  for w in $(timeout 5 xdotool search --name ROVURUVA 2>/dev/null); do xwininfo -id "$w" | grep -E "xwininfo|Map State"; done
  exit 1
fi

geometry() { xwininfo -id "$window" 2>/dev/null | awk '/Width/{w=$NF}/Height/{h=$NF}END{print w "x" h}'; }
# Waits until the window has `size`, within a bound no machine load reaches; true if it does.
has_size() { [ "$(geometry)" = "$1" ]; }
wait_for() { wait_until has_size "$1"; }
# Every call to the display is bounded too: a focus that never comes must not hang the test.
press() {
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  timeout 5 xdotool key --clearmodifiers "$1"
}
# Waits until the window keeps one size over two looks 0.3 s apart (the manager places it
# after mapping).
settle() {
  local deadline=$((SECONDS + wait_seconds)) last="" now
  while [ "$SECONDS" -lt "$deadline" ]; do
    now=$(geometry)
    [ -n "$now" ] && [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.3
  done
  return 1
}

# The screen's pixels against the window's own F12 picture at the screen's size, taken while
# paused (the run goes on again after): all but a few pixels alike.
check_picture() {
  press p
  await 'paused' || { fail "full screen: never paused: $(title)"; return; }
  rm -f "$work/pictures"/*
  press F12
  await 'pictures' || { fail "full screen: no pictures: $(title)"; press p; return; }
  local picture
  picture=$(ls "$work/pictures"/rovuruva-*-"$screen".png 2>/dev/null | head -1)
  timeout 20 ffmpeg -v error -f x11grab -video_size "$screen" -i "$DISPLAY+0,0" -frames:v 1 -y "$work/screen.png"
  press p
  [ -n "$picture" ] || { fail "full screen: no picture at the screen's size: $(ls "$work/pictures")"; return; }
  local differ
  differ=$(compare -metric AE -fuzz 10% "$work/screen.png" "$picture" null: 2>&1)
  echo "full screen: $differ pixels of the screen differ from $(basename "$picture")"
  awk -v d="$differ" -v s="$screen" 'BEGIN { split(s, a, "x"); exit !(d + 0 == d && d < a[1] * a[2] / 100) }' ||
    fail "full screen: the screen is not the picture ($differ pixels differ)"
}

settle || fail "the window never kept one size: $(geometry)"
for case in "F11|" "alt+Return|" "F11|640x480" "alt+Return|800x600"; do
  key=${case%%|*} resize=${case#*|}
  if [ -n "$resize" ]; then
    timeout 5 xdotool windowsize "$window" "${resize%x*}" "${resize#*x}"
    wait_for "$resize" || fail "$key: the window did not take the size $resize (it is $(geometry))"
  fi
  settle
  before=$(geometry)
  press "$key"
  if wait_for "$screen"; then
    echo "$key from $before: full screen $screen"
  else
    fail "$key from $before: not full screen ($(geometry), the screen is $screen)"
  fi
  [ "$key" = F11 ] && [ -z "$resize" ] && check_picture
  press "$key"
  if wait_for "$before"; then
    echo "$key again: back to $before"
  else
    fail "$key again: the window is $(geometry), not $before as before full screen"
  fi
  kill -0 "$intro_pid" 2>/dev/null || { fail "$key: the intro ended: $(cat "$work/out")"; break; }
done

# Ended in full screen: the file keeps the size the window had before it.
settle
windowed=$(geometry)
press F11
wait_for "$screen" || fail "F11 before the end: not full screen ($(geometry))"
kill -TERM "$intro_pid" 2>/dev/null
wait "$intro_pid"
rc=$?
intro_pid=
[ "$rc" -eq 143 ] || fail "SIGTERM after the toggles: exit $rc, not 143: $(cat "$work/out")"
grep -qx "window = $windowed" "$conf" || fail "the settings file does not keep the windowed $windowed: $(cat "$conf" 2>&1)"
grep -qx "fullscreen = yes" "$conf" || fail "the settings file does not say full screen: $(cat "$conf" 2>&1)"
echo "settings: $(grep -E '^(window|fullscreen)' "$conf" | tr '\n' ' ')"
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
