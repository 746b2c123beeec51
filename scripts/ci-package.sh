#!/usr/bin/env bash
# The install paths, as a user takes them (as root, on the CI machine):
#   the Debian package: built (scripts/package.sh, lintian without errors), installed with
#     dpkg -i, run from /, its desktop entry, metadata and manual pages checked, then purged,
#     leaving none of its files behind;
#   its menu entry started under Xvfb: the intro with the Ultrasound's music;
#   cmake --install into a new folder: stripped programs, run from /, the tree moved, run again;
#   the portable archive unpacked: its README, man finding its pages through PATH, run from /,
#   moved, run again;
#   the capture tool alone in an empty folder: the report of error 2 and the one hint line.
# Each check prints one line; the run ends non-zero when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "ci-package: installs a package with dpkg, so it runs as root" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' rovuruva 2>/dev/null | grep -q "installed"; then
  echo "ci-package: rovuruva is installed already; dpkg --purge rovuruva first" >&2
  exit 1
fi

scripts/package.sh
deb=$(ls build/packages/rovuruva_*.deb)
tgz=$(ls build/packages/rovuruva-*.tar.gz)
version=$(dpkg-deb -f "$deb" Version)

work=$(mktemp -d)
installed=0
cleanup() {
  [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
  [ "$installed" -eq 0 ] || dpkg --purge rovuruva >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The whole intro, Esc at once, from / (which holds no ROVURUVA.EXE), with nothing in the
# environment pointing at the data.
run_from_root() {
  local label=$1 tool=$2
  rm -f "$work/t.jsonl"
  local rc=0
  (cd / && env -u ROVURUVA_DIR -u ULTRASND -u BLASTER "$tool" --press esc@0 --trace "$work/t.jsonl") \
    >"$work/out" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    fail "$label: exit $rc: $(cat "$work/out")"
  elif [ "$(cat "$work/out")" != "KALMO presents ROVURUVA 1994" ]; then
    fail "$label: printed $(cat "$work/out")"
  elif ! grep -q '"event": "LocateResources"' "$work/t.jsonl" ||
       ! grep -q '"event": "ShowCredits"' "$work/t.jsonl" ||
       ! tail -n 1 "$work/t.jsonl" | grep -q '"event": "Exit", "code": 0}$'; then
    fail "$label: the trace does not run to the credits and exit 0"
  else
    pass "$label: the whole run from /, $(wc -l <"$work/t.jsonl") trace events, exit 0"
  fi
}

# ---- The Debian package ----------------------------------------------------------------------
install_deb() {
  local tries=0
  while ! dpkg -i "$deb" >"$work/dpkg.log" 2>&1; do
    if grep -qE "lock|locked" "$work/dpkg.log" && [ "$tries" -lt 180 ]; then
      tries=$((tries + 1))
      sleep 5
      continue
    fi
    # Its dependencies were missing: apt-get brings them and finishes the install.
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -f install -y \
      --no-install-recommends >>"$work/dpkg.log" 2>&1 && return 0
    cat "$work/dpkg.log"
    return 1
  done
}
if install_deb; then
  installed=1
  pass "dpkg -i $(basename "$deb")"
else
  fail "dpkg -i $(basename "$deb")"
  exit 1
fi
dpkg -L rovuruva | sort >"$work/files"

run_from_root "package" /usr/bin/rovuruva-capture
for program in rovuruva rovuruva-capture; do
  said=$("$program" --version 2>&1) || true
  if [ "$said" = "$program $version" ]; then pass "$program --version: $said"
  else fail "$program --version: '$said', not '$program $version'"; fi
done
if out=$(desktop-file-validate /usr/share/applications/rovuruva.desktop 2>&1) && [ -z "$out" ]; then
  pass "desktop-file-validate rovuruva.desktop"
else
  fail "desktop-file-validate: $out"
fi
metainfo=$(ls /usr/share/metainfo/*rovuruva*.metainfo.xml)
if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
  pass "appstreamcli validate $(basename "$metainfo"): ${out//$'\n'/ }"
else
  fail "appstreamcli validate: $out"
fi
for page in rovuruva rovuruva-capture; do
  file=/usr/share/man/man6/$page.6.gz
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$file" 2>&1 >/dev/null)
  if [ -z "$warnings" ] && LC_ALL=C.UTF-8 man -l "$file" 2>/dev/null | grep -q "^NAME"; then
    pass "man -l $page.6.gz renders without warnings"
  else
    fail "man -l $page.6.gz: ${warnings:-no NAME section}"
  fi
done
for icon in 16 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${icon}x${icon}/apps/rovuruva.png" "$work/files" ||
    fail "no ${icon}x${icon} icon in the package"
done
grep -qx "/usr/share/icons/hicolor/scalable/apps/rovuruva.svg" "$work/files" || fail "no scalable icon in the package"
grep -qx "/usr/share/doc/rovuruva/screenshot.png" "$work/files" || fail "no screenshot in the package"
# The menu entry as a desktop starts it: its Exec line, under an X server of its own, plays
# the music as the Ultrasound does (44.1 kHz, 16-bit stereo), as ./run and play.cmd do.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/rovuruva.desktop)
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  (cd / && env -u ULTRASND -u BLASTER -u ROVURUVA_DIR DISPLAY=:$(cat "$work/display") SDL_AUDIODRIVER=dummy \
     ROVURUVA_REPORT=1 HOME=$work XDG_RUNTIME_DIR= timeout -s TERM 6 $exec_line) >"$work/out" 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  if grep -q "^KALMO presents ROVURUVA 1994" "$work/out" &&
     grep -q "^rovuruva: sound: 44100 Hz, 16-bit, 2 channel(s)" "$work/out"; then
    pass "the menu entry (Exec=$exec_line) plays the intro with the Ultrasound's music"
  else
    fail "the menu entry (Exec=$exec_line): $(cat "$work/out")"
  fi
else
  fail "the menu entry: no Xvfb to start it on (scripts/setup.sh --test)"
fi

dpkg --purge rovuruva >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge rovuruva"; }
installed=0
left=()
while read -r path; do
  case "$path" in /usr/share/rovuruva*|/usr/share/doc/rovuruva*) [ -e "$path" ] && left+=("$path") ;; esac
  [ -e "$path" ] && [ ! -d "$path" ] && left+=("$path")
done <"$work/files"
if [ ${#left[@]} -eq 0 ] && ! dpkg-query -W rovuruva >/dev/null 2>&1; then
  pass "dpkg --purge: none of its $(wc -l <"$work/files") paths left, nothing known of it"
else
  fail "dpkg --purge left ${left[*]:-the package record}"
fi

# ---- cmake --install into a new folder, then moved --------------------------------------------
if cmake --install build --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  run_from_root "cmake --install" "$work/prefix/bin/rovuruva-capture"
  # Stripped, as the packages are: no debugging sections nor symbol table.
  for program in rovuruva rovuruva-capture; do
    sections=$(readelf -S -W "$work/prefix/bin/$program" | grep -cE ' \.(debug_[a-z]+|symtab) ' || true)
    if [ "$sections" -eq 0 ]; then
      pass "cmake --install: $program stripped ($(stat -c %s "$work/prefix/bin/$program") bytes)"
    else
      fail "cmake --install: $program keeps $sections debugging or symbol sections"
    fi
  done
  mv "$work/prefix" "$work/moved"
  run_from_root "cmake --install, moved" "$work/moved/bin/rovuruva-capture"
else
  fail "cmake --install: $(cat "$work/install.log")"
fi

# ---- The portable archive, unpacked and moved ----------------------------------------------------
mkdir "$work/unpacked"
tar -xzf "$tgz" -C "$work/unpacked"
top=$(ls "$work/unpacked")
run_from_root "archive" "$work/unpacked/$top/bin/rovuruva-capture"
# Its README at the top, and man finds both pages with nothing but bin/ on PATH.
if [ -f "$work/unpacked/$top/README" ] && grep -q "man rovuruva" "$work/unpacked/$top/README"; then
  pass "archive: README at the top"
else
  fail "archive: no README at the top"
fi
for page in rovuruva rovuruva-capture; do
  found=$(env -u MANPATH PATH="$work/unpacked/$top/bin:/usr/bin:/bin" man -w "$page" 2>&1)
  if [ "$found" = "$work/unpacked/$top/share/man/man6/$page.6.gz" ]; then
    pass "archive: man $page finds share/man/man6/$page.6.gz through PATH"
  else
    fail "archive: man -w $page: $found"
  fi
done
mv "$work/unpacked/$top" "$work/elsewhere"
run_from_root "archive, moved" "$work/elsewhere/bin/rovuruva-capture"

# ---- Nothing to be found: the program alone, run from an empty folder -----------------------------
mkdir "$work/alone" "$work/empty"
cp "$work/moved/bin/rovuruva-capture" "$work/alone/"
rc=0
(cd "$work/empty" && env -u ROVURUVA_DIR "$work/alone/rovuruva-capture" --press esc@0) >"$work/out" 2>&1 || rc=$?
hint="rovuruva-capture: ROVURUVA.EXE is not in $work/empty, $work/share/rovuruva or $work/alone; set ROVURUVA_DIR to the folder that holds it"
if [ "$rc" -eq 2 ] && tail -n 2 "$work/out" | head -n 1 | grep -q "^Runtime error 002 at " &&
   [ "$(tail -n 1 "$work/out")" = "$hint" ]; then
  pass "no ROVURUVA.EXE anywhere: exit 2, the report, then: $hint"
else
  fail "no ROVURUVA.EXE anywhere: exit $rc: $(cat "$work/out")"
fi

echo "ci-package: $failures failure(s)"
[ "$failures" -eq 0 ]
