# Sourced by the window tests: the window of the program a test started ($viewer), its title,
# keys into it ($window), and waits on what the title says. The caller defines fail.

# The viewer's own window (the server may still list the window of one that has just
# ended), waited for up to 10 s; nothing when it never came.
viewer_window() {
  local found
  for _ in $(seq 100); do
    found=$(xdotool search --all --pid "$viewer" --name '^ROVURUVA' 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return; }
    sleep 0.1
  done
}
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
