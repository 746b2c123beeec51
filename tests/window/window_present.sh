#!/usr/bin/env bash
# --present in the real window under Xvfb: for each mode (on the plain path and on the
# accelerated one, which turns vsync on for paced and blend) the window starts, ROVURUVA_REPORT
# names the mode chosen and the display's rate (Xvfb's as SDL reports it; auto chooses by the
# rule: exact within 0.5 % of 70.086 Hz x k or when the rate is unknown, else paced), the run
# moves on, and paused its F12 picture is the capture's frame of that retrace while the
# window's pixels are that picture. Nothing here is timed: each step waits for what it needs.
# Usage: window_present.sh BUILD_INTRO_DIR
set -uo pipefail
. "$(dirname "$0")/window_driver.sh"
begin_window_test "$1"
start_x_server "$work" -screen 0 1024x768x24 || exit 1
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ULTRASND BLASTER
mkdir -p "$work/config" "$work/pictures" "$work/shots"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
# The accelerated path's OpenGL (on the CPU here) would keep a shader cache in the home folder.
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
seed=77

# The mode auto gives a display of the report's rate ("an unknown rate" or "N Hz").
auto_for() {
  local hertz
  hertz=$(sed -n 's/.*display at \([0-9.]*\) Hz.*/\1/p' <<<"$1")
  [ -n "$hertz" ] || { echo exact; return; }
  awk -v h="$hertz" 'BEGIN { m = 25175000 / 359200; k = int(h / m + 0.5); d = h - k * m; if (d < 0) d = -d
    print (k >= 1 && d <= 0.005 * k * m) ? "exact" : "paced" }'
}

for run in exact:software paced:software paced:accelerated blend:accelerated auto:accelerated auto:software; do
  mode=${run%:*}
  renderer=${run#*:}
  what="--present $mode ($renderer)"
  rm -f "$work/pictures"/*
  # Without the on-screen display: the window's pixels are set against the capture's frame.
  (cd "$intro" && ROVURUVA_REPORT=1 exec "$bin" --seed $seed --card none --window 640x480 --present "$mode" \
     --renderer "$renderer" --no-osd) >"$work/out" 2>&1 &
  viewer=$!
  window=$(viewer_window)
  [ -n "$window" ] || { fail "$what: no window: $(cat "$work/out")"; continue; }
  line=""
  for _ in $(seq 200); do
    line=$(grep -m1 "rovuruva: Presentation: " "$work/out")
    [ -n "$line" ] && break
    sleep 0.05
  done
  [ -n "$line" ] || { fail "$what: no presentation in the report: $(cat "$work/out")"; kill "$viewer"; wait "$viewer"; continue; }
  expected=$mode
  [ "$mode" = auto ] && expected=$(auto_for "$line")
  grep -q "Presentation: $expected (asked $mode), display at " <<<"$line" || fail "$what: $line"
  case $expected in
    exact) grep -q "vsync off" <<<"$line" || fail "$what: not vsync off: $line" ;;
    *) if [ "$renderer" = accelerated ]; then want="vsync on"; else want="by the clock"; fi
       grep -q "$want" <<<"$line" || fail "$what: not $want: $line" ;;
  esac
  # Once the first frame is up, five seconds on (into the opening's picture) and paused there.
  for _ in $(seq 200); do grep -q "first frame shown" "$work/out" && break; sleep 0.05; done
  press Right
  press p
  await "paused at frame ([3-9][0-9]{2}|[0-9]{4,})" || { kill "$viewer"; wait "$viewer"; continue; }
  n=$(frame)
  press F12
  await "pictures rovuruva-0*$n\.png" || { kill "$viewer"; wait "$viewer"; continue; }
  picture=$work/pictures/$(printf 'rovuruva-%06u' "$n")
  import -window "$window" "$work/shown.png" 2>/dev/null
  press p
  await_gone() { for _ in $(seq 200); do title | grep -q paused || return 0; sleep 0.05; done; fail "$what: still paused"; }
  await_gone
  kill -TERM "$viewer" 2>/dev/null
  wait "$viewer" 2>/dev/null
  viewer=""
  (cd "$intro" && "$capture" --seed $seed --card none --shot "$n:$work/shots/$n.png" --stop-after $((n + 1))) \
    >/dev/null 2>&1
  cmp -s "$picture.png" "$work/shots/$n.png" || { fail "$what: frame $n differs from the capture's"; continue; }
  # The window's pixels: the window-sized picture of that frame, near enough (the accelerated
  # path's card smooths a little differently from the CPU's scaler).
  differing=$(compare -metric AE -fuzz 12% "$work/shown.png" "$picture-640x480.png" null: 2>&1)
  [ -n "$differing" ] && [ "${differing%%[^0-9]*}" -lt 15360 ] 2>/dev/null ||
    fail "$what: the window shows other pixels than frame $n ($differing of 307200 differ)"
  echo "$what: $line; frame $n as the capture shows it, $differing pixels off"
done
end_window_test
