#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, without root: every file an install ships is
# there (the programs, the intro's file, the desktop entry naming the program and its icon,
# the metadata, the icons, the manual pages, the licences), and the installed capture tool,
# started from another folder, finds the intro's file in the installed data folder.
# Usage: install_prefix.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  echo "FAIL: cmake --install: $(cat "$work/install.log")"
  exit 1
fi
expect=(bin/rovuruva-capture share/rovuruva/ROVURUVA.EXE share/applications/rovuruva.desktop
        share/man/man6/rovuruva.6.gz share/man/man6/rovuruva-capture.6.gz share/doc/rovuruva/LICENSE)
[ -f "$build/intro/rovuruva" ] && expect+=(bin/rovuruva)
for file in "${expect[@]}"; do
  [ -f "$prefix/$file" ] || fail "the install has no $file"
done
ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "the install has no metadata in share/metainfo"
icons=$(find "$prefix/share/icons/hicolor" -name 'rovuruva.png' 2>/dev/null | wc -l)
[ "$icons" -ge 1 ] || fail "the install has no icon rovuruva.png under share/icons/hicolor"
[ -s "$prefix/share/icons/hicolor/scalable/apps/rovuruva.svg" ] || fail "the install has no scalable icon"
cmp -s "$prefix/share/rovuruva/ROVURUVA.EXE" "$build/intro/ROVURUVA.EXE" ||
  fail "the installed ROVURUVA.EXE is not the built one"
desktop=$prefix/share/applications/rovuruva.desktop
if [ -f "$desktop" ]; then
  grep -qx 'Exec=rovuruva --card gus' "$desktop" || fail "the desktop entry does not start rovuruva with the Ultrasound"
  grep -qx 'Icon=rovuruva' "$desktop" || fail "the desktop entry does not name the icon"
fi

# Started from a folder without the file, with no ROVURUVA_DIR: the data folder is found.
mkdir -p "$work/elsewhere"
if [ -x "$prefix/bin/rovuruva-capture" ]; then
  out=$(cd "$work/elsewhere" && env -u ROVURUVA_DIR -u ULTRASND -u BLASTER \
        "$prefix/bin/rovuruva-capture" --press esc@0 2>&1)
  rc=$?
  [ "$rc" -eq 0 ] || fail "the installed capture tool from another folder: exit $rc: $out"
fi
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the capture tool left files in the folder it ran in"

if [ "$failures" -eq 0 ]; then echo "install into $prefix: every file in place, the intro's file found"; fi
[ "$failures" -eq 0 ]
