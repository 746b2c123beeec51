#!/usr/bin/env bash
# The window host's cost under Xvfb, with music (Ultrasound, SDL's dummy audio device when
# there is no sound card): the intro runs for a fixed time in a window of each size, gets Esc
# from xdotool, closes, and a key ends the lingering credits. /usr/bin/time gives the CPU and
# the peak memory; the host's own report (ROVURUVA_REPORT) the renderer and the moment of the
# first shown frame, measured against the moment of the start.
#   bench/window_cost.sh [build dir] [seconds before Esc, default 20]
# Prints per configuration: CPU seconds per presented second, peak RSS, start to first frame.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
display=:97
work=$(mktemp -d)
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export ULTRASND=240,3,3,5,5
[ -e /dev/snd ] || export SDL_AUDIODRIVER=dummy
cd "$build/intro"

run() {  # name, width, height, extra environment...
  local name=$1 width=$2 height=$3
  shift 3
  local start
  start=$(date +%s.%N)
  env ROVURUVA_REPORT=1 "$@" /usr/bin/time -v ./rovuruva >/dev/null 2>"$work/log" &
  local pid=$!
  local window
  window=$(xdotool search --sync --name ROVURUVA | head -1)
  xdotool windowsize "$window" "$width" "$height"
  sleep "$seconds"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" Escape 2>/dev/null || true
  sleep 6   # the fade, the slide and the credits' fade-in
  xdotool key --window "$window" space 2>/dev/null || true
  wait "$pid" || true
  awk -v name="$name" -v start="$start" '
    /renderer/ { renderer = $3; sub(",", "", renderer) }
    /first frame shown at/ { first = $NF }
    /frames drawn/ { drawn = $2 }
    /User time/ { cpu += $NF }
    /System time/ { cpu += $NF }
    /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); wall = t[n] + (n > 1 ? t[n-1] * 60 : 0) }
    /Maximum resident/ { rss = $NF / 1024 }
    END { printf "%-24s renderer %-9s %.4f CPU-s per presented s (%.2f s CPU over %.1f s), peak %.1f MiB, first frame %.0f ms, %d frames drawn\n",
                 name, renderer, cpu / wall, cpu, wall, rss, (first - start) * 1000, drawn }' "$work/log"
}

for size in "640 400" "1280 960"; do
  set -- $size
  run "x11 ${1}x${2}" "$1" "$2" SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software
  run "sdl-picks ${1}x${2}" "$1" "$2"
done
