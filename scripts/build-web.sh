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

need=(emscripten dpkg-dev)
missing=()
for package in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-web: install first: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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
# the reverb (the core never turns it on; the effect plugins cannot be left out of this
# version's build), and with the GDM loader alone in the library's table of module formats:
# the page only ever plays the intro's own module, so the other 40-odd loaders are dead weight.
openmpt_flags="-Oz -flto -fexceptions -DNO_REVERB"
openmpt_formats=GDM
if [ "$(cat "$openmpt_prefix/built-with" 2>/dev/null)" != "$openmpt_flags formats=$openmpt_formats" ]; then
  rm -rf "$openmpt_prefix"
  mkdir -p "$deps"
  version=$(dpkg-query -W -f='${Version}' libopenmpt-dev 2>/dev/null || true)
  # A private apt configuration with deb-src lines made from the machine's own deb lines;
  # the machine's apt setup stays as it is.
  apt_dir=$deps/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
  : > "$apt_dir/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
  done
  cat > "$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache::Archives "$apt_dir/archives";
Dir::Cache "$apt_dir/cache";
EOF
  mkdir -p "$apt_dir/cache"
  export APT_CONFIG=$apt_dir/apt.conf
  apt-get update -qq
  rm -rf "$deps/src"
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get source -qq --download-only "libopenmpt${version:+=$version}" &&
     dpkg-source -x ./*.dsc tree >/dev/null)
  unset APT_CONFIG
  src=$deps/src/tree
  # Only the loaders named stay in the table (each entry one line, `MPT_DECLARE_FORMAT(XM),`).
  sed -i -E "/^\s*MPT_DECLARE_FORMAT\([A-Za-z0-9_]+\),\s*\$/{/MPT_DECLARE_FORMAT\(($openmpt_formats)\)/!d}" \
    "$src/soundlib/Sndfile.cpp"
  grep -q "MPT_DECLARE_FORMAT($openmpt_formats)," "$src/soundlib/Sndfile.cpp" || {
    echo "build-web: the module format table of libopenmpt is not where it was" >&2
    exit 1
  }
  (cd "$src" &&
     CFLAGS="$openmpt_flags" CXXFLAGS="$openmpt_flags" LDFLAGS="-flto" \
     emconfigure ./configure --prefix="$openmpt_prefix" --disable-shared --enable-static \
       --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
       --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
       --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sndfile \
       --without-flac >"$deps/openmpt-configure.log" 2>&1 &&
     emmake make -j"$jobs" >"$deps/openmpt-make.log" 2>&1 &&
     emmake make install >"$deps/openmpt-install.log" 2>&1) || {
    echo "build-web: libopenmpt did not build; see $deps/openmpt-*.log" >&2
    exit 1
  }
  echo "$openmpt_flags formats=$openmpt_formats" > "$openmpt_prefix/built-with"
fi

# The core and the web host, with emscripten.
emcmake cmake -S web -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DROVURUVA_NATIVE_BUILD="$root/build" -DROVURUVA_OPENMPT_PREFIX="$openmpt_prefix" >/dev/null
ninja -C "$out/wasm"

site=$out/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/rovuruva-page.js web/controls.js web/audio-worklet.js "$site/"
cp "$out/wasm/rovuruva.js" "$out/wasm/rovuruva.wasm" "$site/"
cp build/intro/ROVURUVA.EXE "$site/"
echo "build-web: the page is in $site"
