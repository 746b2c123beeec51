#!/usr/bin/env bash
# How soon the real rovuruva ends after Ctrl+C or SIGTERM, at several moments of the run
# (opening the window, the 100 ms delay of the start-up, the text fade, the opening with
# music, the page cycle), in a window on a display of its own (Xvfb), with the Ultrasound on
# SDL's dummy audio device. The tests only hold it to a generous bound; this is the figure.
#   bench/exit_latency.sh [build dir] [repeats, default 5]
# Prints per signal and moment: the exit code and the fastest, median and slowest time from
# the signal to the end of the process, in milliseconds; first the same for a bare SDL2 window
# (bench/bare_window), and for the moments with music the median against that window's.
set -uo pipefail
set -m  # background jobs keep SIGINT, as a program started from a terminal has it
build=$(realpath "${1:-build}")
repeats=${2:-5}
bin=$build/intro/rovuruva
[ -x "$bin" ] || { echo "exit_latency.sh: no $bin (build first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "exit_latency.sh: Xvfb is needed (apt-get install xvfb)" >&2; exit 2; }
work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "exit_latency.sh: Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$(cat "$work/display") ULTRASND=1 SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY SDL_VIDEODRIVER BLASTER
now_us() { echo $(($(date +%s%N) / 1000)); }

bare=$build/bench/bare_window
[ -x "$bare" ] || { echo "exit_latency.sh: no $bare (build the benchmarks first)" >&2; exit 2; }
ms() { printf "%d.%d" $(($1 / 1000)) $((($1 % 1000) / 100)); }
# measure SIGNAL DELAY COMMAND...: sets codes, and sorted (the times in microseconds).
measure() {
  local signal=$1 delay=$2
  shift 2
  local times=() pid t0
  codes=()
  for _ in $(seq "$repeats"); do
    (cd "$build/intro" && exec "$@") >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    t0=$(now_us)
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    codes+=($?)
    times+=($(($(now_us) - t0)))
  done
  sorted=($(printf "%s\n" "${times[@]}" | sort -n))
}
median() { echo "${sorted[$((${#sorted[@]} / 2))]}"; }

printf "%-5s %-9s %-6s %9s %9s %9s %s\n" signal "moment" exit fastest median slowest ""
for signal in INT TERM; do
  # The same signal to a bare SDL2 window (bench/bare_window.cpp): what any window's end costs.
  measure "$signal" 2.5 "$bare"
  bare_median=$(median)
  printf "%-5s %-9s %-6s %9s %9s %9s %s\n" "$signal" "2.5s" "$(printf "%s\n" "${codes[@]}" | sort -u | paste -sd/)" \
    "$(ms "${sorted[0]}")" "$(ms "$bare_median")" "$(ms "${sorted[$((${#sorted[@]} - 1))]}")" "(a bare SDL2 window)"
  for delay in 0.02 0.15 0.6 2.5 5.5; do
    measure "$signal" "$delay" "$bin"
    n=${#sorted[@]}
    # From 2.5 s on the music plays: the median against the bare window's.
    ratio=""
    case $delay in 2.5 | 5.5) ratio=$(awk -v a="$(median)" -v b="$bare_median" 'BEGIN { printf "(music: %.2f x the bare window)", a / b }') ;; esac
    printf "%-5s %-9s %-6s %9s %9s %9s %s\n" "$signal" "${delay}s" "$(printf "%s\n" "${codes[@]}" | sort -u | paste -sd/)" \
      "$(ms "${sorted[0]}")" "$(ms "${sorted[$((n / 2))]}")" "$(ms "${sorted[$((n - 1))]}")" "$ratio"
  done
done
