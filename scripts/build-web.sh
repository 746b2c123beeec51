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
# exceptions caught in the browser too.
openmpt_flags="-O2 -fexceptions"
if [ "$(cat "$openmpt_prefix/built-with" 2>/dev/null)" != "$openmpt_flags" ]; then
  rm -rf "$openmpt_prefix"
  mkdir -p "$deps"
  debian_source libopenmpt "$(debian_version libopenmpt-dev)" "$deps/apt" "$deps/src/tree" || {
    echo "build-web: cannot fetch Debian's source of libopenmpt" >&2
    exit 1
  }
  src=$deps/src/tree
  (cd "$src" &&
     CFLAGS="$openmpt_flags" CXXFLAGS="$openmpt_flags" \
     emconfigure ./configure --prefix="$openmpt_prefix" "${openmpt_configure_options[@]}" \
       >"$deps/openmpt-configure.log" 2>&1 &&
     emmake make -j"$jobs" >"$deps/openmpt-make.log" 2>&1 &&
     emmake make install >"$deps/openmpt-install.log" 2>&1) || {
    echo "build-web: libopenmpt did not build; see $deps/openmpt-*.log" >&2
    exit 1
  }
  echo "$openmpt_flags" > "$openmpt_prefix/built-with"
fi

# The core and the web host, with emscripten.
emcmake cmake -S web -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DROVURUVA_NATIVE_BUILD="$root/build" -DROVURUVA_OPENMPT_PREFIX="$openmpt_prefix" >/dev/null
ninja -C "$out/wasm"

site=$out/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/rovuruva-page.js web/controls.js web/audio-worklet.js "$site/"
cp "$out/wasm/rovuruva.js" "$out/wasm/rovuruva.wasm" "$site/"
cp build/intro/ROVURUVA.EXE "$site/"
echo "build-web: the page is in $site"
