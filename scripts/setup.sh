#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, when it is missing.
# As root it installs them with apt-get; otherwise it prints the one line to run and stops.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev libxmp-dev libpng-dev
          zlib1g-dev libgtest-dev libbenchmark-dev xfonts-terminus clang libclang-rt-14-dev ffmpeg
          xvfb xdotool x11-utils libx11-dev time)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Some packages are missing. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
