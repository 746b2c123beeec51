#!/usr/bin/env bash
# Builds the intro for a web browser into build-web/site/, a folder any static web server can
# serve (index.html, the glue, the WebAssembly and ROVURUVA.EXE beside them).
#
# The same C++ core as the desktop, compiled with Debian's emscripten; the music engine is
# Debian's own libopenmpt source compiled with em++ into the same WebAssembly (built once and
# kept under build-web/deps/). The tables and ROVURUVA.EXE come from the native build in build/,
# which this runs first. As root it installs what is missing with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
jobs=$(nproc)

source scripts/lib/debian.sh
debian_install build-web emscripten dpkg-dev || exit 1

# emscripten's optimizer finds Debian's acorn only through NODE_PATH, and configure's test
# programs run under node only without its built-in fetch.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
export EM_CACHE=${EM_CACHE:-}

# The native build: the generated tables and ROVURUVA.EXE.
scripts/setup.sh
scripts/build.sh

# libopenmpt, the same version as the desktop's, from Debian's source package.
openmpt_prefix=$deps/openmpt
# The core ends a run by throwing, and the library throws on a module it cannot read: both need
# exceptions caught in the browser too. Built for size and for the link-time optimiser, without
# the reverb (the core never turns it on; this version does not build with all plugins left
# out, NO_PLUGINS), and with the GDM loader alone in the library's table of module formats:
# the page only ever plays the intro's own module, so the other 40-odd loaders are dead weight.
# For the same reason the library is trimmed of what no GDM file ever reaches (see
# trim_openmpt below): the built-in effect plugins, the packed containers, and the Amiga
# resampler's tables.
openmpt_flags="-Oz -flto -fexceptions -DNO_REVERB"
openmpt_formats=GDM
openmpt_trim="plugins containers amiga-tables"
openmpt_built="$openmpt_flags formats=$openmpt_formats trim=$openmpt_trim"

# trim_openmpt SRC: edits the library's source in three places, each checked to be where it
# was (a new version that moved them stops the build rather than leaving the code in):
# - the built-in plugins' table keeps its rows without a way to make them (a null maker,
#   which the library takes as "not available"): a plugin comes only from a module's own
#   plugin slots, which a GDM file does not have, and about 35 KB of effects go;
# - a module is no longer looked for inside packed containers (XPK, PP20, MMCMP, UMX): the
#   intro's module is a plain GDM file;
# - the Amiga resampler's step tables are not computed when the first module loads (some
#   60 ms of the page's thread, in the task that starts the music): they are read only when
#   the Amiga emulation is on, which is off unless asked for by a setting the engine never
#   gives. Every table the song is played with is computed as before.
trim_openmpt() {
  local src=$1 before
  before=$(grep -cE '^\s*\{ [A-Za-z:]+::Create[A-Za-z]*,' "$src/soundlib/plugins/PluginManager.cpp")
  sed -i -E 's/^(\s*\{ )[A-Za-z:]+::Create[A-Za-z]*,/\1nullptr,/' "$src/soundlib/plugins/PluginManager.cpp"
  [ "$before" -gt 0 ] && [ "$(grep -cE '^\s*\{ nullptr,' "$src/soundlib/plugins/PluginManager.cpp")" = "$before" ] ||
    return 1
  before=$(grep -cE 'Unpack(XPK|PP20|MMCMP|UMX)\(containerItems|ProbeFileHeader(MMCMP|PP20|XPK|UMX)\(file' "$src/soundlib/Sndfile.cpp")
  [ "$before" = 8 ] || return 1
  sed -i -E '/^\s*(if\(packedContainerType == ModContainerType::None && Unpack(XPK|PP20|MMCMP|UMX)\(containerItems|MPT_DO_PROBE\(result, ProbeFileHeader(MMCMP|PP20|XPK|UMX)\(file)/d' \
    "$src/soundlib/Sndfile.cpp"
  ! grep -qE 'Unpack(XPK|PP20|MMCMP|UMX)\(containerItems|ProbeFileHeader(MMCMP|PP20|XPK|UMX)\(file' "$src/soundlib/Sndfile.cpp" ||
    return 1
  [ "$(grep -cE '^\s*blepTables\.InitTables\(\);\s*$' "$src/soundlib/Tables.cpp")" = 1 ] || return 1
  sed -i -E '/^\s*blepTables\.InitTables\(\);\s*$/d' "$src/soundlib/Tables.cpp"
}

if [ "$(cat "$openmpt_prefix/built-with" 2>/dev/null)" != "$openmpt_built" ]; then
  rm -rf "$openmpt_prefix"
  mkdir -p "$deps"
  debian_source libopenmpt "$(debian_version libopenmpt-dev)" "$deps/apt" "$deps/src/tree" || {
    echo "build-web: cannot fetch Debian's source of libopenmpt" >&2
    exit 1
  }
  src=$deps/src/tree
  # Only the loaders named stay in the table (each entry one line, `MPT_DECLARE_FORMAT(XM),`).
  sed -i -E "/^\s*MPT_DECLARE_FORMAT\([A-Za-z0-9_]+\),\s*\$/{/MPT_DECLARE_FORMAT\(($openmpt_formats)\)/!d}" \
    "$src/soundlib/Sndfile.cpp"
  grep -q "MPT_DECLARE_FORMAT($openmpt_formats)," "$src/soundlib/Sndfile.cpp" || {
    echo "build-web: the module format table of libopenmpt is not where it was" >&2
    exit 1
  }
  trim_openmpt "$src" || {
    echo "build-web: libopenmpt's plugin table, container probes or Amiga tables are not where they were" >&2
    exit 1
  }
  (cd "$src" &&
     CFLAGS="$openmpt_flags" CXXFLAGS="$openmpt_flags" LDFLAGS="-flto" \
     emconfigure ./configure --prefix="$openmpt_prefix" "${openmpt_configure_options[@]}" \
       >"$deps/openmpt-configure.log" 2>&1 &&
     emmake make -j"$jobs" >"$deps/openmpt-make.log" 2>&1 &&
     emmake make install >"$deps/openmpt-install.log" 2>&1) || {
    echo "build-web: libopenmpt did not build; see $deps/openmpt-*.log" >&2
    exit 1
  }
  echo "$openmpt_built" > "$openmpt_prefix/built-with"
fi

# The project for the browser: the web preset, with emscripten's toolchain file as emcmake
# gives it; the tables made with the native build's tools.
source scripts/lib/build_folder.sh
forget_other_source "$out/wasm"
if ! emcmake cmake --preset web >"$deps/configure.log" 2>&1; then
  cat "$deps/configure.log" >&2
  echo "build-web: cannot configure $out/wasm (the log above is in $deps/configure.log)" >&2
  exit 1
fi
ninja -C "$out/wasm"

site=$out/site
rm -rf "$site"
mkdir -p "$site"
# Laid out by the build (web/site.cmake): the page, the program, ROVURUVA.EXE, the icons and
# the service worker that keeps them all offline.
cp -R "$out/wasm/site/." "$site/"
echo "build-web: the page is in $site"
