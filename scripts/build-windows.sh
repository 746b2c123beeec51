#!/usr/bin/env bash
# Builds the intro for 64-bit Windows into build-windows/dist/: rovuruva-window.exe (the window),
# rovuruva-capture.exe (the headless renderer), data\ROVURUVA.EXE, a README and the licences, and
# the same folder zipped as rovuruva-<version>-win64.zip.
#
# Cross-compiled with Debian's mingw-w64 (posix threads). SDL2, libopenmpt, libpng and zlib are
# Debian's own source packages compiled with it into static libraries (built once and kept
# under build-windows/deps/), and the C and C++ run-times are linked in statically, so the two
# programs need no DLL beside them. The tables and ROVURUVA.EXE come from the native build in
# build/, which this runs too. As root it installs what is missing with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
deps=$out/deps
prefix=$deps/win64
jobs=$(nproc)
host=x86_64-w64-mingw32

source scripts/lib/debian.sh
debian_install build-windows g++-mingw-w64-x86-64-posix make dpkg-dev zip || exit 1

# The native build first, with the machine's own compilers: the generated tables and
# ROVURUVA.EXE. What follows builds with mingw's.
scripts/setup.sh
scripts/build.sh

# The libraries build with mingw's compilers, named in their own environment only (the
# programs' build below takes them from windows/mingw-w64.cmake).
with_mingw() {
  CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix \
    RC=$host-windres WINDRES=$host-windres STRIP=$host-strip \
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= "$@"
}
flags="-O2"

# build_dependency NAME BINARY-PACKAGE: fetches the source of the library the native build uses
# at the same version and runs build_NAME in it, unless it is built already with these flags
# and this build_NAME.
build_dependency() {
  local name=$1 version stamp
  version=$(debian_version "$2")
  stamp="$version $flags $host-g++-posix $(declare -f "build_$name" | cksum | cut -d' ' -f1)"
  if [ "$(cat "$deps/stamps/$name" 2>/dev/null)" = "$stamp" ]; then return; fi
  echo "build-windows: building $name $version for Windows"
  local started=$SECONDS
  debian_source "$name" "$version" "$deps/apt" "$deps/src/$name" || {
    echo "build-windows: cannot fetch Debian's source of $name" >&2
    exit 1
  }
  if ! (cd "$deps/src/$name" && with_mingw "build_$name") >"$deps/$name.log" 2>&1; then
    echo "build-windows: $name did not build; see $deps/$name.log" >&2
    exit 1
  fi
  rm -rf "$deps/src/$name"
  rebuilt=1
  mkdir -p "$deps/stamps"
  echo "$stamp" > "$deps/stamps/$name"
  echo "build-windows: $name built in $((SECONDS - started)) s"
}

build_zlib() {
  CHOST=$host CFLAGS="$flags" ./configure --static --prefix="$prefix"
  make -j"$jobs" libz.a
  make install
}

build_libpng1.6() {
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CFLAGS="$flags" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  make -j"$jobs"
  make install
}

build_libsdl2() {
  # Only what the window needs: video with its renderers, events, timers, threads, audio; no
  # joysticks, sensors, power, file system, locale or URL parts, no Vulkan or OpenGL ES.
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --disable-joystick --disable-haptic --disable-hidapi --disable-sensor --disable-power \
    --disable-filesystem --disable-locale --disable-misc --disable-video-vulkan \
    --disable-video-opengles CFLAGS="$flags"
  make -j"$jobs"
  make install
}

build_libopenmpt() {
  ./configure --host=$host --prefix="$prefix" "${openmpt_configure_options[@]}" \
    CFLAGS="$flags" CXXFLAGS="$flags"
  make -j"$jobs"
  make install
}

mkdir -p "$deps"
build_dependency zlib zlib1g-dev
build_dependency libpng1.6 libpng-dev
build_dependency libsdl2 libsdl2-dev
build_dependency libopenmpt libopenmpt-dev
rm -rf "$deps/apt"


# The two programs (the windows preset: the root project with windows/mingw-w64.cmake, the
# tables made with the native build's tools), from scratch when a library changed (ninja does
# not watch them).
[ -z "${rebuilt:-}" ] || rm -rf "$out/app"
source scripts/lib/build_folder.sh
forget_other_source "$out/app"
if ! cmake --preset windows >"$deps/configure.log" 2>&1; then
  cat "$deps/configure.log" >&2
  echo "build-windows: cannot configure $out/app (the log above is in $deps/configure.log)" >&2
  exit 1
fi
if ! ninja -C "$out/app" >"$out/app/build.log" 2>&1; then
  cat "$out/app/build.log" >&2
  echo "build-windows: the programs did not build (the log above is in $out/app/build.log)" >&2
  exit 1
fi

# The folder people unpack, and its zip.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/app/CMakeCache.txt")
name=rovuruva-$version-win64
dist=$out/dist
rm -rf "$dist"
mkdir -p "$dist/$name/data"
cp "$out/app/intro/rovuruva-window.exe" "$out/app/intro/rovuruva-capture.exe" "$dist/$name/"
# The intro's DOS program does not run on Windows: it waits in data\, where the programs look.
cp "$out/app/intro/ROVURUVA.EXE" "$dist/$name/data/"
# Text files with Windows line ends, so that Notepad of any age shows them as lines.
sed "s/@VERSION@/$version/g; s/\$/\r/" build/packaging/windows-README.txt > "$dist/$name/README.txt"
sed 's/$/\r/' windows/play.cmd > "$dist/$name/play.cmd"
for licence in LICENSE licenses/*.txt; do
  if [ -f "$licence" ]; then sed 's/$/\r/' "$licence" > "$dist/$name/$(basename "${licence%.txt}").txt"; fi
done
(cd "$dist" && zip -qr -X "$name.zip" "$name")
echo "build-windows: $dist/$name.zip"
