# Sourced by the build and CI scripts: Debian's packages, and Debian's sources of libraries
# compiled with another toolchain.

# debian_install WHO PACKAGE...: installs those of the packages that are missing, as root with
# apt-get (waiting for another apt to finish); otherwise says what to run and fails.
debian_install() {
  local who=$1 package missing=()
  shift
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "$who: install first: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  # apt's output is kept in a log and shown only when it fails.
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/$who-apt.XXXXXX") || return 1
  if ! { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq &&
         DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
           --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "$who: could not install ${missing[*]}" >&2
    return 1
  fi
  rm -f "$log"
  echo "$who: installed ${missing[*]}"
}

# debian_source PACKAGE VERSION STATE DEST
#   Unpacks Debian's source of PACKAGE into DEST: at VERSION, or the newest the archive serves
#   when VERSION is empty or no longer there (a security update replaced it). The machine has
#   no deb-src lines: they are made from its own deb lines in a private apt configuration
#   under STATE (its own lists and cache), so the machine's apt setup stays as it is. The
#   lists are fetched once per STATE.
debian_source() {
  local package=$1 version=$2 state=$3 dest=$4
  mkdir -p "$state/lists/partial" "$state/archives/partial" "$state/cache" "$state/sources.list.d"
  if [ ! -f "$state/apt.conf" ]; then
    : > "$state/sources.list"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$state/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$f" > "$state/sources.list.d/$(basename "$f")"
    done
    cat > "$state/apt.conf.new" <<CONF
Dir::Etc::SourceList "$state/sources.list";
Dir::Etc::SourceParts "$state/sources.list.d";
Dir::State::Lists "$state/lists";
Dir::Cache::Archives "$state/archives";
Dir::Cache "$state/cache";
APT::Sandbox::User "root";
CONF
    APT_CONFIG=$state/apt.conf.new apt-get update -qq || return 1
    mv "$state/apt.conf.new" "$state/apt.conf"
  fi
  # The version asked for first, then the others the archive lists, newest first (a mirror
  # may not serve every pocket it lists).
  local candidates candidate download fetched=
  candidates=$( { [ -n "$version" ] && echo "$version"
                  APT_CONFIG=$state/apt.conf apt-cache showsrc "$package" 2>/dev/null |
                    sed -n 's/^Version: //p' | sort -r -V; } | awk '!seen[$0]++')
  download=$(mktemp -d "$state/download.XXXXXX") || return 1
  : > "$state/$package.log"
  for candidate in $candidates; do
    rm -rf "${download:?}"/*
    # The archive's signatures were checked by apt when it fetched the index; dpkg-source has
    # no keyring of its own to check the .dsc again and would only say so.
    if (cd "$download" &&
        APT_CONFIG=$state/apt.conf apt-get source -qq --download-only "$package=$candidate" &&
        dpkg-source --no-check -x ./*.dsc tree) >>"$state/$package.log" 2>&1; then
      fetched=$candidate
      break
    fi
  done
  if [ -z "$fetched" ]; then
    cat "$state/$package.log" >&2
    rm -rf "$download"
    return 1
  fi
  [ -z "$version" ] || [ "$fetched" = "$version" ] || echo "debian_source: $package $version is gone from the archive; using $fetched" >&2
  rm -rf "$dest"
  mkdir -p "$(dirname "$dest")"
  mv "$download/tree" "$dest"
  rm -rf "$download"
}

# debian_version PACKAGE: the installed version of a binary package, or "" when it is not.
debian_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}

# libopenmpt's configure options for a static library that reads modules from memory and
# needs none of the optional libraries (the browser and the Windows builds).
openmpt_configure_options=(--disable-shared --enable-static --disable-openmpt123 --disable-examples
  --disable-tests --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg
  --without-vorbis --without-vorbisfile --without-pulseaudio --without-portaudio
  --without-portaudiocpp --without-sndfile --without-flac)
