#!/usr/bin/env bash
# The on-screen display in the real window's pixels under Xvfb, without a window manager and
# with one, in a window and in full screen, on the plain path and the accelerated one: a
# message panel in the top left corner after a key (white text on a dimmed field), the seek
# bar along the bottom while the pointer moves (the part played in its amber, the rest of
# the track grey), a click on the bar seeks to where it was clicked (the title's frame), and
# the F12 pictures hold none of it: the window-sized one is the window's picture without the
# panels. With --no-osd (and osd = off) neither shows. Waits are for what the window shows,
# never for a time; the bounds are generous.
# Usage: window_osd.sh BUILD_INTRO_DIR
set -uo pipefail
. "$(dirname "$0")/window_driver.sh"
begin_window_test "$1"
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh installs it)"; exit 1; }
done
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$work/config" "$work/pictures"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ULTRASND BLASTER
export SDL_AUDIODRIVER=dummy
# The bar's colours (host/sdl/on_screen_images.h) and the text's.
played="#F0B020" ahead="#585858" ink="#FFFFFF"

# Pixels of `colour` (within a small tolerance, for a renderer's rounding) in `geometry` of a picture.
count_of() {
  convert "$1" -crop "$2" +repage -alpha off -fuzz 1% -fill black +opaque "$3" -fill white -opaque "$3" \
    -format "%[fx:int(mean.r*w*h+0.5)]" info: 2>/dev/null || echo 0
}
# Pixels that differ between two pictures in `geometry`.
differ_in() {
  convert "$1" -crop "$3" +repage "$work/a.png" && convert "$2" -crop "$3" +repage "$work/b.png" &&
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
# What the window shows: the window itself, or in full screen the screen.
grab() { import -window "${grab_from:-$window}" "$1" 2>/dev/null; }
size_of() { identify -format "%w %h" "$1"; }

# Starts the viewer with these options; sets viewer and window.
start() {
  (cd "$intro" && exec "$bin" --seed 5 --card none --start-page 2 "$@") >"$work/out" 2>&1 &
  viewer=$!
  window=$(viewer_window)
  [ -n "$window" ] || { fail "no window for $*: $(cat "$work/out")"; return 1; }
}
finish() {
  kill -TERM "$viewer" 2>/dev/null
  wait "$viewer" 2>/dev/null
  viewer=""
}

# Keeps pressing `key` (a key whose message says it again each time) and grabbing until the
# top left corner shows the message's text; true when it did.
await_message() {
  local key=$1 shot=$2 w h
  for _ in $(seq 100); do
    press "$key"
    grab "$shot" || continue
    read -r w h < <(size_of "$shot")
    [ "$(count_of "$shot" "$((w / 2))x$((h / 8))+0+0" "$ink")" -gt "${least_ink:-40}" ] && return 0
    sleep 0.05
  done
  return 1
}
# Keeps the pointer moving over the window and grabbing until the bottom rows show the bar.
await_bar() {
  local shot=$1 w h
  for i in $(seq 100); do
    xdotool mousemove --window "$window" $((200 + i % 2 * 40)) 100
    grab "$shot" || continue
    read -r w h < <(size_of "$shot")
    # The track ahead of the position is rows of grey across most of the width.
    [ "$(count_of "$shot" "${w}x$((h / 16))+0+$((h - h / 16))" "$ahead")" -gt "$w" ] && return 0
    sleep 0.05
  done
  return 1
}

# One window, paused: the message and the bar in its pixels, none of it in the F12 picture,
# a click on the bar seeks there. `what` names the case in the messages.
check_osd() {
  local what=$1 shot=$work/shot.png w h n sized first
  press p
  await "paused at frame [0-9]+" || return
  # The picture F12 makes at the window's size, taken while its own message is up.
  n=$(frame)
  rm -f "$work/pictures"/*
  press F12
  await "pictures rovuruva-0*$n\.png" || return
  sized=$(ls "$work/pictures"/rovuruva-*-*x*.png 2>/dev/null | head -1)
  [ -n "$sized" ] || { fail "$what: no window-sized picture: $(ls "$work/pictures")"; return; }
  read -r w h < <(size_of "$sized")
  local corner="$((w / 2))x$((h / 8))+0+0" bottom="${w}x$((h / 16))+0+$((h - h / 16))"
  # The message: white text in the corner, far more of it than the picture has there.
  least_ink=$(($(count_of "$sized" "$corner" "$ink") + 40)) await_message minus "$shot" ||
    { fail "$what: no message in the top left corner"; return; }
  [ "$(size_of "$shot")" = "$w $h" ] || fail "$what: the window is $(size_of "$shot"), its F12 picture $w $h"
  await_bar "$shot" || { fail "$what: no seek bar along the bottom while the pointer moved"; return; }
  [ "$(count_of "$shot" "$bottom" "$played")" -gt 0 ] || fail "$what: the bar shows no played part"
  [ "$(count_of "$sized" "$bottom" "$ahead")" -lt $((w / 8)) ] || fail "$what: the F12 picture holds the seek bar"
  # Away from the panels the window shows that same picture (the plain path draws it as the
  # pictures are made; a graphics card enlarges in its own way).
  local middle="$((w / 2))x$((h / 3))+$((w / 4))+$((h / 3))"
  [ -n "${card:-}" ] || [ "$(differ_in "$shot" "$sized" "$middle")" = 0 ] ||
    fail "$what: the window's picture is not the F12 one"
  # And F12 with the bar and the message up: the same picture again.
  # (The title says the same as before: the file's coming is what counts.)
  rm -f "$work/pictures"/*
  press F12
  local again=""
  for _ in $(seq 200); do
    again=$(ls "$work/pictures"/rovuruva-*-*x*.png 2>/dev/null | head -1)
    [ -n "$again" ] && break
    sleep 0.05
  done
  [ -n "$again" ] && cmp -s "$again" "$sized" || fail "$what: F12 with the panels up made another picture"
  echo "$what: message and bar over the picture (${w}x$h), none in the F12 picture"
  # A click three quarters along the bar, then one a tenth along: the title's frame follows.
  # The bar spans the picture's width at the bottom; its track runs from 16 of its pixels in.
  first=$n
  await_bar "$shot" || return
  xdotool mousemove --window "$window" $((w * 3 / 4)) $((h - 3 * h / 100)) click 1
  local moved=""
  for _ in $(seq 200); do
    n=$(frame)
    [ -n "$n" ] && [ "$n" -gt $((first + 3000)) ] && { moved=yes; break; }
    sleep 0.05
  done
  [ -n "$moved" ] || { fail "$what: a click at 3/4 of the bar did not seek there: $(title)"; return; }
  local far=$n
  await_bar "$shot" || return
  xdotool mousemove --window "$window" $((w / 10)) $((h - 3 * h / 100)) click 1
  moved=""
  for _ in $(seq 200); do
    n=$(frame)
    [ -n "$n" ] && [ "$n" -lt $((far - 3000)) ] && { moved=yes; break; }
    sleep 0.05
  done
  [ -n "$moved" ] || { fail "$what: a click at 1/10 of the bar did not seek back: $(title)"; return; }
  echo "$what: clicks on the bar went from frame $first to $far and back to $n"
}

# 1. No window manager: a window on the plain path and on the accelerated one.
start_x_server "$work" -screen 0 1600x1200x24 || exit 1
start --no-config --window 640x480 && { check_osd "bare X, 640x480"; finish; }
start --no-config --window 1280x960 --renderer accelerated && { card=yes check_osd "bare X, 1280x960, accelerated"; finish; }

# 2. --no-osd and osd = off: a paused window with the pointer moving shows only the picture.
mkdir -p "$work/config/rovuruva"
printf 'osd = off\n' >"$work/config/rovuruva/rovuruva.conf"
for way in "--no-config --no-osd" "--window 640x480"; do
  start $way --window 640x480 || continue
  press p
  await "paused at frame [0-9]+"
  press minus
  for i in 1 2 3; do xdotool mousemove --window "$window" $((200 + i * 30)) 100; done
  n=$(frame)
  rm -f "$work/pictures"/*
  press F12
  await "pictures rovuruva-0*$n\.png"
  grab "$work/plain.png"
  sized=$(ls "$work/pictures"/rovuruva-*-*x*.png 2>/dev/null | head -1)
  if [ -z "$sized" ]; then
    fail "$way: no window-sized picture"
  elif [ "$(differ_in "$work/plain.png" "$sized" 640x480+0+0)" != 0 ]; then
    fail "$way: the window shows more than its picture"
  else
    echo "$way: the window shows its picture alone"
  fi
  finish
done
rm -f "$work/config/rovuruva/rovuruva.conf"
stop_x_server

# 3. Under a window manager: in a window and in full screen (F11), where the screen is grabbed.
if command -v openbox >/dev/null; then
  start_x_server "$work" -screen 0 1600x1200x24 || exit 1
  openbox --sm-disable --startup "touch $work/managing" >/dev/null 2>&1 &
  wm=$!
  at_test_exit 'kill "${viewer:-}" "${wm:-}" 2>/dev/null; stop_x_server; rm -rf "$work"'
  for _ in $(seq 400); do [ -e "$work/managing" ] && break; sleep 0.05; done
  if [ -e "$work/managing" ]; then
    if start --no-config --window 800x600; then
      check_osd "window manager, 800x600"
      press p
      timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
      press F11
      full=""
      for _ in $(seq 200); do
        [ "$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')" = 1600x1200 ] && { full=yes; break; }
        sleep 0.05
      done
      if [ -n "$full" ]; then
        grab_from=root check_osd "window manager, full screen 1600x1200"
      else
        fail "F11 did not fill the screen: $(xdotool getwindowgeometry "$window")"
      fi
      finish
    fi
  else
    fail "the window manager did not start"
  fi
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  wm=""
else
  echo "no window manager installed: the cases under one are left out"
fi

end_window_test
