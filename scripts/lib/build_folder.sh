# shellcheck shell=bash
# forget_other_source FOLDER: a build folder configured from another source folder (a moved
# clone, or the project's earlier layout where the browser and Windows builds were projects of
# their own) cannot be configured again; it is removed so that this configure starts afresh.
forget_other_source() {
  local cache=$1/CMakeCache.txt
  [ -f "$cache" ] || return 0
  grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$cache" && return 0
  echo "$(basename "$0" .sh): $1 was configured from another source folder; configuring it anew"
  rm -rf "$1"
}
