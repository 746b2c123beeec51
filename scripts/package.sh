#!/usr/bin/env bash
# Builds the packages from build/ (scripts/build.sh's settings) into build/packages/:
#   rovuruva_VERSION_ARCH.deb            the Debian package, its dependencies found by
#                                        dpkg-shlibdeps, checked by lintian (errors fail)
#   rovuruva-VERSION-linux-ARCH.tar.gz   the portable archive: bin/ and share/, to be unpacked
#                                        and run from anywhere
# The version is project()'s in CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "package: needs $tool: scripts/setup.sh --test installs it (or apt-get install dpkg-dev lintian)" >&2
    exit 1
  fi
done
scripts/build.sh "$@"
out=build/packages
rm -f "$out"/*.deb "$out"/*.tar.gz "$out"/*.sha256
log=build/package.log
if ! cpack --config build/CPackConfig.cmake -B "$out" >"$log" 2>&1; then
  cat "$log" >&2
  echo "package: cpack failed (the log above is in $log)" >&2
  exit 1
fi
deb=$(ls "$out"/rovuruva_*.deb)
tgz=$(ls "$out"/rovuruva-*.tar.gz)
# Root is what CI runs as; lintian's note about it says nothing of the package. lintian
# leaves a cache file of its own in the temporary folder: it gets a folder of its own here.
lintian_tmp=$(mktemp -d)
trap 'rm -rf "$lintian_tmp"' EXIT
if ! TMPDIR=$lintian_tmp lintian --fail-on error --info "$deb" >"$out/lintian.txt" 2>&1; then
  grep -v "running with root privileges" "$out/lintian.txt" >&2 || true
  echo "package: lintian found errors in $deb" >&2
  exit 1
fi
findings=$(grep -cE '^[EW]: ' "$out/lintian.txt" || true)
echo "package: $deb (lintian: no errors, $findings warning(s))"
echo "package: $tgz"
