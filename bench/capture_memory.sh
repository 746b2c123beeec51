#!/usr/bin/env bash
# Peak memory of rovuruva-capture over a short run and one ten times longer, for the sound
# (--wav) and for a video (--video at 320x240, ffmpeg not counted: it is its own process).
# Streaming keeps the two figures of each pair alike.
#   bench/capture_memory.sh [build dir]
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$build/intro"
peak() {  # prints the tool's peak resident set in MB
  ULTRASND=240,3,3,5,5 TMPDIR="$out" /usr/bin/time -v ./rovuruva-capture --quiet --until never "$@" \
    >/dev/null 2>"$out/time.txt"
  awk '/Maximum resident set size/ { printf "%.1f", $NF / 1024 }' "$out/time.txt"
}
for retraces in 8700 87000; do
  printf -- "--wav, %6d retraces (%4d s of sound): peak %s MB\n" "$retraces" $((retraces / 70)) \
    "$(peak --stop-after "$retraces" --wav "$out/run.wav")"
  rm -f "$out/run.wav"
done
for retraces in 2000 20000; do
  printf -- "--video 320x240, %6d retraces: peak %s MB\n" "$retraces" \
    "$(peak --stop-after "$retraces" --size 320x240 --video "$out/run.mp4")"
  rm -f "$out/run.mp4"
done
