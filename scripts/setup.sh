#!/usr/bin/env bash
# Installs what is missing from Debian's packages: what building and running the intro needs,
# and with --test also what the tests, fuzzers, video checks, window tests and package checks
# need. As root it installs them with apt-get (its output kept in a log, shown only when it
# fails); otherwise it prints the one line to run and stops.
#   scripts/setup.sh          for ./run
#   scripts/setup.sh --test   for ./test and CI
set -euo pipefail

# Building and running the intro.
run_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libopenmpt-dev libpng-dev zlib1g-dev
  xfonts-terminus
)
# Testing it, on top of those.
test_packages=(
  libgtest-dev libbenchmark-dev libxmp-dev
  clang libclang-rt-14-dev
  ffmpeg librsvg2-bin
  xvfb xdotool x11-utils libx11-dev openbox time
  lintian appstream desktop-file-utils dpkg-dev fakeroot man-db
  # The page's tests (scripts/ci-web.sh): the three engines, and a sound server for the null
  # sink Firefox and WebKit play into.
  chromium firefox-esr webkit2gtk-driver pulseaudio
)

packages=("${run_packages[@]}")
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  "") ;;
  *) echo "usage: scripts/setup.sh [--test]" >&2; exit 2 ;;
esac

. "$(dirname "$0")/lib/debian.sh"
debian_install setup "${packages[@]}"
