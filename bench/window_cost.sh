#!/usr/bin/env bash
# The window's cost under Xvfb, Xvfb's own CPU included, with music (Ultrasound; SDL's dummy
# audio device when there is no sound card). Each run shows the intro for a fixed time in a
# window of the given size, gets Esc, and a key ends the lingering credits; the CPU of the
# intro and of the Xvfb it draws on come from /proc/PID/stat, the peak memory from VmHWM.
#   bench/window_cost.sh [build dir] [seconds before Esc, default 20] [swarm]
# Prints per configuration the CPU seconds per presented second (intro + Xvfb), the peak
# memory and the frames drawn; then the cost per extra window megapixel while the credits
# hold still, the start to the first visible frame (polled from outside about once a
# millisecond) and the time from a signal to the end with the music playing. Each figure is
# set against the last run's with the same build folder, kept in its bench/window_cost.last
# (the build's, not the source tree's), which is then replaced. Last the resting swarm: the
# last page's swarm (which rests until Esc) at 640x400 and 2560x1920, its extra CPU per
# megapixel set against the credits' hold's measured in the same run; with "swarm" only
# that and the hold it is set against.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
timing=$build/bench/window_timing
[ -x "$timing" ] || { echo "build $timing first (ninja -C $build window_timing)" >&2; exit 1; }
last=$build/bench/window_cost.last
work=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -br -screen 0 2600x2000x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
export ULTRASND=240,3,3,5,5
# Settings of its own: the measured runs start from the defaults whatever the user keeps.
export XDG_CONFIG_HOME=$work/config
[ -e /dev/snd ] || export SDL_AUDIODRIVER=dummy
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
# The accelerated runs' OpenGL (on the CPU here) keeps no shader cache in the home folder.
export MESA_SHADER_CACHE_DISABLE=true
only_swarm=${3:-}
cd "$build/intro"
ticks=$(getconf CLK_TCK)

cpu_of() { awk -v t="$ticks" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }
now() { date +%s.%N; }
declare -A figure

report() {  # key, value, unit, text
  local key=$1 value=$2 unit=$3 text=$4 ratio=""
  local previous
  previous=$(awk -v k="$key" '$1 == k { print $2 }' "$last" 2>/dev/null || true)
  [ -n "$previous" ] && ratio=$(awk -v a="$value" -v b="$previous" 'BEGIN { if (b > 0) printf "  (%.2fx the last run'"'"'s %s)", a / b, b }')
  printf "%-34s %10.4f %-16s%s\n" "$text" "$value" "$unit" "$ratio"
  figure[$key]=$value
}

# One run: name, width, height, options...; sets run_cpu (intro + Xvfb per presented s),
# run_rss, hold_cpu (CPU-s per s while the credits hold still).
run() {
  local name=$1 width=$2 height=$3
  shift 3
  local x0 start
  x0=$(cpu_of $xvfb)
  start=$(now)
  ROVURUVA_REPORT=1 ./rovuruva "$@" >/dev/null 2>"$work/log" &
  local pid=$!
  local window
  # This very process's window: the one of the run before may still be listed a moment.
  window=$(xdotool search --sync --all --pid "$pid" --name ROVURUVA | head -1)
  xdotool windowsize "$window" "$width" "$height"
  sleep "$seconds"
  xdotool key --window "$window" Escape 2>/dev/null || true
  sleep 6   # the fade, the slide and the credits' fade-in
  local h0 hx0 ht0 h1 hx1 ht1
  h0=$(cpu_of $pid); hx0=$(cpu_of $xvfb); ht0=$(now)
  sleep 5   # the credits hold still, the cursor blinking
  h1=$(cpu_of $pid); hx1=$(cpu_of $xvfb); ht1=$(now)
  local own x1 end
  own=$h1; x1=$hx1; end=$ht1
  run_rss=$(awk '/VmHWM/ { print $2 / 1024 }' "/proc/$pid/status")
  xdotool key --window "$window" space 2>/dev/null || true
  wait "$pid" || true
  run_cpu=$(awk -v a="$own" -v b="$x0" -v c="$x1" -v s="$start" -v e="$end" 'BEGIN { print (a + c - b) / (e - s) }')
  hold_cpu=$(awk -v a="$h0" -v b="$h1" -v c="$hx0" -v d="$hx1" -v s="$ht0" -v e="$ht1" 'BEGIN { print (b - a + d - c) / (e - s) }')
  sed -n 's/^rovuruva: //p' "$work/log" | grep -v "first frame shown\|^traced " | sed "s/^/  $name: /"
}

# The last page's swarm at rest: name, width, height; sets swarm_cpu (CPU-s per s, intro +
# Xvfb, over 5 s once the swarm has come to rest).
swarm_run() {
  local width=$2 height=$3
  ./rovuruva --start-page 30 --renderer auto >/dev/null 2>"$work/log" &
  local pid=$!
  local window
  window=$(xdotool search --sync --all --pid "$pid" --name ROVURUVA | head -1)
  xdotool windowsize "$window" "$width" "$height"
  sleep 9   # the page's text, and the swarm coming in (176 frames)
  local h0 hx0 ht0 h1 hx1 ht1
  h0=$(cpu_of $pid); hx0=$(cpu_of $xvfb); ht0=$(now)
  sleep 5
  h1=$(cpu_of $pid); hx1=$(cpu_of $xvfb); ht1=$(now)
  xdotool key --window "$window" Escape 2>/dev/null || true
  sleep 6
  xdotool key --window "$window" space 2>/dev/null || true
  wait "$pid" || true
  swarm_cpu=$(awk -v a="$h0" -v b="$h1" -v c="$hx0" -v d="$hx1" -v s="$ht0" -v e="$ht1" 'BEGIN { print (b - a + d - c) / (e - s) }')
}

if [ "$only_swarm" = swarm ]; then
  for size in "640 400" "2560 1920"; do
    set -- $size
    run "auto ${1}x${2}" "$1" "$2" --renderer auto
    [ "$1" = 640 ] && hold_small=$hold_cpu || hold_large=$hold_cpu
  done
else
for renderer in auto accelerated; do
  for size in "640 400" "1280 960"; do
    set -- $size
    run "$renderer ${1}x${2}" "$1" "$2" --renderer "$renderer"
    report "cpu_${renderer}_${1}x${2}" "$run_cpu" "CPU-s/s" "$renderer ${1}x${2}"
    report "rss_${renderer}_${1}x${2}" "$run_rss" "MiB peak" "$renderer ${1}x${2}"
    [ "$renderer" = auto ] && { [ "$1" = 640 ] && hold_small=$hold_cpu; [ "$1" = 1280 ] && hold_mid=$hold_cpu; }
  done
done
run "auto 2560x1920" 2560 1920 --renderer auto
report "cpu_auto_2560x1920" "$run_cpu" "CPU-s/s" "auto 2560x1920"
hold_large=$hold_cpu
fi
per_mp=$(awk -v a="$hold_small" -v b="$hold_large" 'BEGIN { print (b - a) / ((2560 * 1920 - 640 * 400) / 1e6) }')
# Two noisy figures subtracted: when the larger window measured no dearer, there is no cost
# to report, only that it is below what this bench can see.
if awk -v v="$per_mp" 'BEGIN { exit !(v > 0) }'; then
  report "hold_per_megapixel" "$per_mp" "CPU-s/s per MP" "credits hold, per extra megapixel"
else
  printf "%-34s %10s\n" "credits hold, per extra megapixel" "below noise"
fi

# The resting swarm against the hold: the same sizes, the same run.
swarm_run "swarm 640x400" 640 400
swarm_small=$swarm_cpu
swarm_run "swarm 2560x1920" 2560 1920
swarm_per_mp=$(awk -v a="$swarm_small" -v b="$swarm_cpu" 'BEGIN { print (b - a) / ((2560 * 1920 - 640 * 400) / 1e6) }')
report "swarm_640x400" "$swarm_small" "CPU-s/s" "resting swarm 640x400"
report "swarm_2560x1920" "$swarm_cpu" "CPU-s/s" "resting swarm 2560x1920"
report "swarm_per_megapixel" "$swarm_per_mp" "CPU-s/s per MP" "resting swarm, per extra megapixel"
# Against the plain hold of the same run: per extra megapixel (a hold below noise counts as
# none), and the whole cost at each size.
printf "%-34s %10.4f %-16s\n" "  its excess over the credits' hold" \
  "$(awk -v a="$swarm_per_mp" -v b="$per_mp" 'BEGIN { print a - ((b > 0) ? b : 0) }')" "CPU-s/s per MP"
printf "%-34s %10.2fx at 640x400, %.2fx at 2560x1920\n" "  the swarm against the hold" \
  "$(awk -v a="$swarm_small" -v b="$hold_small" 'BEGIN { print (b > 0) ? a / b : 0 }')" \
  "$(awk -v a="$swarm_cpu" -v b="$hold_large" 'BEGIN { print (b > 0) ? a / b : 0 }')"
[ "$only_swarm" = swarm ] && exit 0

# Start to the first visible frame: the best and the median of 9.
for i in $(seq 9); do
  "$timing" first-frame ROVURUVA -- ./rovuruva 2>/dev/null | awk '$1 == "first-frame" { print $2 }'
done | sort -n >"$work/first"
report "first_frame_best_ms" "$(head -1 "$work/first")" "ms" "first visible frame, best of 9"
report "first_frame_median_ms" "$(sed -n 5p "$work/first")" "ms" "first visible frame, median"

# From a signal to the end with the music playing, at several moments: the worst of 12.
for delay in 3 4.5 7 9; do
  for signal in INT TERM HUP; do
    "$timing" exit-after "$delay" "$signal" -- ./rovuruva 2>/dev/null | grep "^exit "
  done
done >"$work/exits"
report "exit_worst_ms" "$(awk '{ print $4 }' "$work/exits" | sort -n | tail -1)" "ms" "signal to exit with music, worst of 12"
awk '{ print $2 }' "$work/exits" | sort | uniq -c | awk '{ printf "  exit codes: %s x %s\n", $1, $2 }'

for key in "${!figure[@]}"; do echo "$key ${figure[$key]}"; done | sort >"$last"
