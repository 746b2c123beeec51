#!/usr/bin/env bash
# The monitor's look in the real window under Xvfb, read from the screen: a screenshot of the
# window (ffmpeg's x11grab) at 2560x1920 has its rows brightest at the 400 scan lines' middles
# and darkest between them, one line every 4.8 rows; at 1280x960 (too small for 400) at the
# mode's own 200 lines', again every 4.8 rows; both are as bright as the frame they show (the
# window's own F12 picture of it). Bounds are generous: nothing here is timed, and every wait
# is for a sign of the program (the events it tells, its title).
# Usage: window_crt.sh BUILD_INTRO_DIR
set -uo pipefail
. "$(dirname "$0")/window_driver.sh"
begin_window_test "$1"
start_x_server "$work" -screen 0 2600x2000x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ULTRASND BLASTER
mkdir -p "$work/config" "$work/pictures"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy ROVURUVA_REPORT=1

# Row means (0 to 255, one a line) of a picture, or of the screen's WxH+X+Y: each row shrunk
# to one grey pixel by its area.
rows_of_picture() { ffmpeg -v error -i "$1" -vf "scale=1:ih:flags=area,format=gray" -f rawvideo - | od -An -tu1 -v; }
rows_of_screen() {
  ffmpeg -v error -f x11grab -video_size "$1x$2" -i "$DISPLAY+$3,$4" -frames:v 1 \
    -vf "scale=1:ih:flags=area,format=gray" -f rawvideo - | od -An -tu1 -v
}
# From row means: the rows near the scan lines' middles over those near their edges, and the
# mean of all.
line_ratio() { tr -s ' ' '\n' | awk -v lines="$1" 'NF { v[n++] = $1 } END {
  for (y = 0; y < n; y++) { at = (y + 0.5) * lines / n; p = at - int(at); d = p - 0.5; if (d < 0) d = -d
    if (d < 0.2) { m += v[y]; mc++ } else if (d > 0.3) { e += v[y]; ec++ } }
  printf "%.3f\n", (m / mc) / (e / ec) }'; }
mean_of() { tr -s ' ' '\n' | awk 'NF { s += $1; n++ } END { printf "%.3f\n", s / n }'; }

for size in 2560x1920 1280x960; do
  w=${size%x*}
  h=${size#*x}
  # The run's files emptied before it starts: the job opens them only later, and a wait
  # must not read the last run's lines. Without the on-screen display: the screen's rows are
  # set against the picture's alone.
  : >"$work/out"
  (cd "$intro" && exec "$bin" --no-config --no-osd --seed 5 --card none --scaler crt --window "$size") >"$work/out" 2>&1 &
  viewer=$!
  waited_pid=$viewer
  window=$(viewer_window)
  [ -n "$window" ] || { fail "$size: no window: $(cat "$work/out")"; continue; }
  # The logo on the panel, the first page held.
  wait_for_trace "$work/out" HoldPage || fail "$size: the first page never came: $(cat "$work/out")"
  press p
  await "paused"
  press F12
  await "pictures"
  frame=$(ls "$work/pictures"/rovuruva-??????.png 2>/dev/null | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  shown=$(rows_of_screen "$WIDTH" "$HEIGHT" "$X" "$Y")
  kill -TERM "$viewer" 2>/dev/null
  wait "$viewer" 2>/dev/null
  viewer=""
  [ "$WIDTH" = "$w" ] && [ "$HEIGHT" = "$h" ] || { fail "$size: the window is ${WIDTH}x$HEIGHT"; continue; }
  [ -n "$frame" ] || { fail "$size: no F12 picture: $(cat "$work/out")"; continue; }
  # 400 lines from 1200 rows up; below, the mode's own 200.
  lines=200
  [ "$h" -ge 1200 ] && lines=400
  ratio=$(line_ratio "$lines" <<<"$shown")
  brightness=$(awk -v a="$(mean_of <<<"$shown")" -v b="$(rows_of_picture "$frame" | mean_of)" 'BEGIN { printf "%.3f", a / b }')
  echo "$size: rows at the lines' middles ${ratio} x those between, brightness $brightness x the frame's"
  awk -v r="$ratio" 'BEGIN { exit !(r > 1.2) }' || fail "$size: no $lines scan lines (ratio $ratio)"
  awk -v b="$brightness" 'BEGIN { exit !(b > 0.95 && b < 1.05) }' || fail "$size: brightness $brightness x the frame's"
  rm -f "$work/pictures"/*
done

end_window_test
