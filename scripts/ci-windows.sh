#!/usr/bin/env bash
# Builds the Windows release (scripts/build-windows.sh) and checks it under Wine, unpacked from
# its zip: rovuruva-capture.exe gives the same trace, text screen, shots, WAV and console lines
# as the native build, byte for byte, over a table of runs; rovuruva-window.exe opens its window on
# Xvfb, shows the scene as the capture tool renders it (only scaled), ends on Esc and a key
# with exit code 0; without ROVURUVA.EXE both end with DOS's error 2. A fresh Wine prefix is
# made in a temporary folder and removed afterwards. Ends non-zero when anything fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
began=$(date +%s)
scripts/build-windows.sh || exit 1
echo "ci-windows: built in $(($(date +%s) - began)) s"

source scripts/lib/debian.sh
debian_install ci-windows wine wine64 xvfb xdotool x11-utils imagemagick unzip || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/rovuruva-wine.XXXXXX")
# Wine's server keeps its socket in a folder named after the prefix's device and inode,
# inside a folder of its own in the temporary folder: both go with the prefix.
remove_wine_server_folders() {
  local id folder
  id=$(stat -c '%d %i' "$work/prefix" 2>/dev/null | awk '{ printf "server-%x-%x", $1, $2 }')
  [ -n "$id" ] || return 0
  for folder in /tmp/wine-* "${TMPDIR:-/tmp}"/wine-*; do
    [ -d "$folder/$id" ] || continue
    rm -rf "${folder:?}/$id"
    rmdir "$folder" 2>/dev/null
  done
  return 0
}
cleanup() {
  [ -n "${intro_pid:-}" ] && kill "$intro_pid" 2>/dev/null
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  remove_wine_server_folders
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, there before Wine starts: the desktop Wine makes for its windows
# takes the display it finds then, and without one no window can open later.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY

# Wine: quiet, its own prefix, no offer to fetch Mono or Gecko (nothing here needs them), no
# menu entries for the desktop; the home and runtime folders it writes to are scratch ones.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
# The wine command (it sets up the loader that Wine's own helper programs need), else the
# 64-bit loader itself.
wine=$(command -v wine || echo /usr/lib/wine/wine64)
# No run may hang the step: each program gets a generous bound.
run_wine=(timeout -k 5 120 "$wine")
start=$(date +%s)
"$wine" wineboot --init >/dev/null 2>&1
wineserver -w
echo "ci-windows: a fresh Wine prefix in $(($(date +%s) - start)) s"

zip=$(ls build-windows/dist/rovuruva-*-win64.zip)
# Windows does not tell names apart by case: no two may differ only in it.
same_names=$(unzip -Z1 "$zip" | tr '[:upper:]' '[:lower:]' | sort | uniq -d)
[ -z "$same_names" ] || fail "the zip holds names Windows takes for the same: $same_names"
unzip -q "$zip" -d "$work/unpacked"
dist=$(ls -d "$work"/unpacked/rovuruva-*-win64)
for file in rovuruva-window.exe rovuruva-capture.exe data/ROVURUVA.EXE README.txt play.cmd LICENSE.txt Terminus-Font-OFL.txt; do
  [ -f "$dist/$file" ] || fail "the zip has no $file"
done
# Both programs carry the icon, every size of it (an icon group over six images), and the
# version, as Explorer reads them.
for program in rovuruva-window rovuruva-capture; do
  resources=$(x86_64-w64-mingw32-windres -i "$dist/$program.exe" -O rc 2>&1)
  icons=$(grep -c "^[0-9]* 3 /\* RT_ICON \*/" <<<"$resources")
  groups=$(grep -c "^1 14 /\* RT_GROUP_ICON \*/" <<<"$resources")
  if [ "$icons" -eq 6 ] && [ "$groups" -eq 1 ] && grep -q "^1 VERSIONINFO" <<<"$resources"; then
    echo "resources: $program.exe has the icon at 6 sizes and its version"
  else
    fail "resources: $program.exe has $icons icon images, $groups icon groups: $(head -c 300 <<<"$resources")"
  fi
done
native=$root/build/intro

# One scripted run on both builds, each from its own folder: the same outputs, byte for byte.
# Arguments: name, sound ("gus", "sb" or "silent"), Esc's retrace, retraces to shoot.
compare_run() {
  local name=$1 sound=$2 esc=$3 shots=$4
  local sound_env=(env -u ULTRASND -u BLASTER)
  case $sound in
    gus) sound_env+=(ULTRASND=240,3,3,5,5) ;;
    sb) sound_env+=(BLASTER=A220) ;;
  esac
  local side
  for side in linux windows; do
    local out=$work/$name/$side
    mkdir -p "$out"
    local args=(--seed 7 --press "esc@$esc" --trace "$out/trace.jsonl" --text "$out/text.bin"
                --shot "end:$out/end.png")
    local n
    for n in $shots; do args+=(--shot "$n:$out/shot$n.png"); done
    [ "$sound" = silent ] || args+=(--wav "$out/music.wav")
    if [ "$side" = linux ]; then
      (cd "$native" && "${sound_env[@]}" ./rovuruva-capture "${args[@]}") >"$out/stdout" 2>"$out/stderr"
    else
      (cd "$dist" && "${sound_env[@]}" "${run_wine[@]}" rovuruva-capture.exe "${args[@]}") >"$out/stdout" 2>"$out/stderr"
    fi
    echo $? >"$out/rc"
  done
  local linux=$work/$name/linux windows=$work/$name/windows before=$failures
  local files=(rc trace.jsonl text.bin end.png)
  for n in $shots; do files+=("shot$n.png"); done
  [ "$sound" = silent ] || files+=(music.wav)
  local file
  for file in "${files[@]}"; do
    if [ ! -f "$linux/$file" ]; then
      fail "$name: the native run wrote no $file ($(cat "$linux/stderr"))"
    elif ! cmp -s "$linux/$file" "$windows/$file"; then
      fail "$name: $file differs ($(cat "$windows/stderr"))"
    fi
  done
  # The console lines, with the line ends each system writes.
  cmp -s "$linux/stdout" <(tr -d '\r' <"$windows/stdout") || fail "$name: the console lines differ"
  [ "$(cat "$linux/rc")" = 0 ] || fail "$name: the native run ended with $(cat "$linux/rc")"
  [ "$failures" -gt "$before" ] || echo "capture $name: the same ${files[*]} and console lines"
}

start=$(date +%s)
for sound in gus sb silent; do
  compare_run "esc-at-0-$sound" "$sound" 0 "30"
  compare_run "esc-in-swarm-$sound" "$sound" 800 "400 790 810"
  compare_run "esc-after-page-30-$sound" "$sound" 8500 "1450 4000 8400"
done
echo "ci-windows: the capture runs in $(($(date +%s) - start)) s"

# Bad input: no ROVURUVA.EXE beside the programs. Both print the DOS run-time's report of the
# native build, byte for byte, and end with its error 2; the line after it names the folder
# searched, the Windows way.
mkdir -p "$work/empty" "$work/empty-native"
cp "$dist/rovuruva-window.exe" "$dist/rovuruva-capture.exe" "$work/empty/"
cp "$native/rovuruva-capture" "$work/empty-native/"
(cd "$work/empty-native" && env -u ULTRASND -u BLASTER ./rovuruva-capture) >"$work/missing-native" 2>/dev/null
rc=$?
[ "$rc" = 2 ] || fail "no ROVURUVA.EXE: the native capture tool ended with $rc, not 2"
empty=$("$wine" winepath -w "$work/empty" 2>/dev/null | tr -d '\r')
for program in rovuruva-capture rovuruva-window; do
  (cd "$work/empty" && env -u ULTRASND -u BLASTER "${run_wine[@]}" "$program.exe") \
    >"$work/$program-missing.out" 2>"$work/$program-missing.err"
  rc=$?
  tr -d '\r' <"$work/$program-missing.out" >"$work/$program-missing.report"
  tr -d '\r' <"$work/$program-missing.err" >"$work/$program-missing.hint"
  [ "$rc" = 2 ] || fail "no ROVURUVA.EXE: $program.exe ended with $rc, not 2: $(cat "$work/$program-missing.hint")"
  cmp -s "$work/missing-native" "$work/$program-missing.report" ||
    fail "no ROVURUVA.EXE: $program.exe's report differs: $(cat "$work/$program-missing.report")"
  tool=${program%-window}
  grep -qxF "$tool: ROVURUVA.EXE is not in $empty or $empty\\data; set ROVURUVA_DIR to the folder that holds it" \
    "$work/$program-missing.hint" ||
    fail "no ROVURUVA.EXE: $program.exe does not name the folder it searched: $(cat "$work/$program-missing.hint")"
  echo "no ROVURUVA.EXE: $program.exe exit $rc: $(sed -n 2p "$work/$program-missing.report") $(cat "$work/$program-missing.hint")"
done

# What the window should show: the capture tool's pictures of the page holds of the first
# half minute, retraces during which the picture stands still.
reference=$work/reference
mkdir -p "$reference"
(cd "$native" && env -u ULTRASND -u BLASTER ./rovuruva-capture --stop-after 2200 --trace "$reference/trace.jsonl") >/dev/null
holds=$(awk -F'[:,]' '/"HoldPage"/ { start = $2 + 0; next }
                      start && /"retrace"/ { print start "-" $2 + 0; start = 0 }' "$reference/trace.jsonl")
shots=()
for hold in $holds; do
  first=${hold%-*} last=${hold#*-}
  shots+=(--shot "$((first + 1)):$reference/$first-a.png" --shot "$((last - 1)):$reference/$first-b.png")
done
(cd "$native" && env -u ULTRASND -u BLASTER ./rovuruva-capture --stop-after 2200 "${shots[@]}") >/dev/null
pictures=()
for hold in $holds; do
  first=${hold%-*}
  cmp -s "$reference/$first-a.png" "$reference/$first-b.png" && pictures+=("$reference/$first-a.png")
done
[ ${#pictures[@]} -ge 3 ] || fail "the reference run has only ${#pictures[@]} still page holds"

# The window's picture at the centres of the screen's pixels, 320x200, against a reference:
# how many of them differ by more than a few per cent in any colour.
differing_pixels() {
  convert "$1" -sample 320x200! "$work/sampled.png" 2>/dev/null &&
    compare -metric AE -fuzz 6% "$work/sampled.png" "$2" null: 2>&1 | cut -d' ' -f1
}

(cd "$dist" && env -u ULTRASND -u BLASTER "$wine" rovuruva-window.exe) >"$work/window-out" 2>&1 &
intro_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^ROVURUVA$' | head -1)
if [ -z "$window" ]; then
  fail "rovuruva-window.exe opened no window: $(cat "$work/window-out")"
else
  eval "$(xwininfo -id "$window" | awk '/Width:/ { print "width=" $2 } /Height:/ { print "height=" $2 }')"
  echo "window: ${width}x${height}"
  matched=
  best=64000
  for _ in $(seq 200); do
    import -window "$window" "$work/grab.png" 2>/dev/null || continue
    for picture in "${pictures[@]}"; do
      count=$(differing_pixels "$work/grab.png" "$picture")
      [ "${count:-64000}" -lt "$best" ] 2>/dev/null && best=$count
      # Sampled at the centres, the scaling leaves every pixel of a still picture as it was
      # (a frame of a fade next to the hold is a few hundred off): a handful at most.
      if [ "${count:-64000}" -le 16 ] 2>/dev/null; then matched=$picture; break 2; fi
    done
    kill -0 "$intro_pid" 2>/dev/null || break
  done
  if [ -n "$matched" ]; then
    cp "$work/grab.png" "$root/build-windows/window-under-wine.png"
    echo "window: shows the page hold of retrace $(basename "$matched" -a.png) ($count of 64,000 pixels off)"
  else
    fail "the window never showed a page hold as the capture tool draws it (closest: $best pixels off)"
  fi
  xdotool windowfocus --sync "$window" key Escape
  sleep 4
  import -window "$window" "$root/build-windows/credits-under-wine.png" 2>/dev/null
  xdotool windowfocus --sync "$window" key space
  for _ in $(seq 100); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
fi
if kill -0 "$intro_pid" 2>/dev/null; then
  fail "rovuruva-window.exe did not end on Esc and a key"
  kill "$intro_pid"
fi
wait "$intro_pid"
rc=$?
intro_pid=
[ "$rc" = 0 ] || fail "rovuruva-window.exe ended with $rc: $(cat "$work/window-out")"
echo "window: ended on Esc and a key with exit $rc"

if [ "$failures" -gt 0 ]; then
  echo "ci-windows: $failures failure(s) in $(($(date +%s) - began)) s"
  exit 1
fi
echo "ci-windows: all checks passed in $(($(date +%s) - began)) s"
