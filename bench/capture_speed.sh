#!/usr/bin/env bash
# Video capture of the whole presentation (it ends by itself once page 30's swarm has arrived)
# at 1280x960 -- MP4 (H.264), WebM (AV1) and lossless Matroska -- pinned to two cores:
# frames a second and the ratio to real time.
# With a third argument, only the kinds named (such as "mp4" for the default video).
#   bench/capture_speed.sh [build dir] [cores, default 0,1] [kinds, default "mp4 webm lossless"]
set -euo pipefail
build=$(realpath "${1:-build}")
cores=${2:-0,1}
kinds=${3:-mp4 webm lossless}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$build/intro"
for mode in $kinds; do
  flags=(--video "$out/run.$mode")
  [ "$mode" = lossless ] && flags=(--video "$out/run.mkv" --lossless)
  start=$(date +%s.%N)
  ULTRASND=240,3,3,5,5 TMPDIR="$out" taskset -c "$cores" ./rovuruva-capture --seed 1 "${flags[@]}" \
    >/dev/null 2>"$out/progress.txt"
  end=$(date +%s.%N)
  frames=$(grep -o 'frame [0-9]* of' "$out/progress.txt" | tail -1 | grep -o '[0-9]*')
  size=$(du -m "$out"/run.* | cut -f1)
  awk -v m="$mode" -v f="$frames" -v s="$start" -v e="$end" -v mb="$size" -v c="$cores" 'BEGIN {
    t = e - s; fps = f / t;
    printf "%-9s 1280x960 on cores %s: %d frames in %.1f s wall = %.0f frames/s = %.2f x real time, %d MB\n",
           m, c, f, t, fps, fps * 1796 / 125875, mb }'
  rm -f "$out"/run.*
done
