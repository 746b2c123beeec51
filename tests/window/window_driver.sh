# Sourced by the window tests: their start and end, the window of the program a test started
# ($viewer), its title, keys into it ($window), and waits on what the title says.

# The test's start: the programs in INTRO_DIR ($bin, $capture), the failure count and fail, a
# scratch folder ($work) and the X server's helpers (x_server.sh), with the viewer, the server
# and the folder gone at the end however the test ends.
begin_window_test() {
  intro=$(cd "$1" && pwd)
  bin=$intro/rovuruva
  capture=$intro/rovuruva-capture
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  work=$(mktemp -d)
  . "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
  at_test_exit 'kill "${viewer:-}" 2>/dev/null; stop_x_server; rm -rf "$work"'
}
# The test's end: the failures counted, and its exit status.
end_window_test() {
  echo "$failures failure(s)"
  [ "$failures" -eq 0 ]
}

# The viewer's own window, waited for as x_server.sh's window_of waits for it.
viewer_window() { window_of "$viewer"; }
title() { xdotool getwindowname "$window" 2>/dev/null; }
press() { xdotool key --window "$window" "$@"; }
# Waits (up to 10 s) for the title to match.
await() {
  for _ in $(seq 200); do
    title | grep -qE -- "$1" && return 0
    sleep 0.05
  done
  fail "the title never showed '$1': $(title)"
  return 1
}
# The frame the title says the viewer is paused at.
frame() { title | sed -n 's/.*paused at frame \([0-9]*\).*/\1/p'; }
