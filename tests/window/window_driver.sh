# Sourced by the window tests: their start and end, the window of the program a test started
# ($viewer), its title, keys into it ($window), and the waits for what a test needs: a title,
# a line the program wrote, an event the intro traced, a size, bytes of sound. Every wait looks
# again and again until what it waits for is there, within a bound no loaded machine reaches
# (wait_seconds), and is false when it never came; nothing waits for a number of seconds.
. "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"

# How long a wait looks before it gives up.
wait_seconds=60

# The test's start: the programs in INTRO_DIR ($bin, $capture), the failure count and fail, a
# scratch folder ($work), with the viewer, the server and the folder gone at the end however
# the test ends.
begin_window_test() {
  intro=$(cd "$1" && pwd)
  bin=$intro/rovuruva
  capture=$intro/rovuruva-capture
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  work=$(mktemp -d)
  at_test_exit 'kill "${viewer:-}" 2>/dev/null; stop_x_server; rm -rf "$work"'
}
# The test's end: the failures counted, and its exit status.
end_window_test() {
  echo "$failures failure(s)"
  [ "$failures" -eq 0 ]
}

# wait_until COMMAND...: true once COMMAND succeeds, looked at every 50 ms; false after
# wait_seconds, or at once when the process $waited_pid (if set) has ended.
wait_until() {
  local deadline=$((SECONDS + wait_seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    [ -z "${waited_pid:-}" ] || kill -0 "$waited_pid" 2>/dev/null || { "$@"; return; }
    sleep 0.05
  done
}

# The viewer's own window, waited for as x_server.sh's window_of waits for it.
viewer_window() { window_of "$viewer"; }
title() { xdotool getwindowname "$window" 2>/dev/null; }
press() { xdotool key --window "$window" "$@"; }
title_matches() { title | grep -qE -- "$1"; }
# wait_for_title PATTERN: the title of $window matches PATTERN (extended).
wait_for_title() { wait_until title_matches "$1"; }
# The same, or a failure that quotes the title.
await() {
  wait_for_title "$1" && return 0
  fail "the title never showed '$1': $(title)"
  return 1
}
# Waits for a title that does not say paused.
playing() { ! title_matches "paused"; }
await_playing() { wait_until playing || fail "still paused: $(title)"; }
# The frame the title says the viewer is paused at.
frame() { title | sed -n 's/.*paused at frame \([0-9]*\).*/\1/p'; }

# wait_for_line FILE PATTERN: a line of FILE (what a program wrote) matches PATTERN (basic).
has_line() { grep -q -- "$2" "$1" 2>/dev/null; }
wait_for_line() { wait_until has_line "$1" "$2"; }

# With ROVURUVA_REPORT=1 the window tells each event of the intro as it comes:
# "rovuruva: traced KIND at retrace N". A mark is the number of lines FILE holds now; the
# waits below look only at the lines after it (default: all).
trace_mark() { wc -l <"$1"; }
traced_after() { tail -n +"$((${3:-0} + 1))" "$1" | grep -q "^rovuruva: traced $2 at retrace "; }
# wait_for_trace FILE KIND [MARK]: the intro traced KIND (after MARK).
wait_for_trace() { wait_until traced_after "$1" "$2" "${3:-0}"; }
# The retrace of the last event told in FILE (0 before any).
last_retrace() { sed -n 's/^rovuruva: traced [A-Za-z]* at retrace \([0-9]*\)$/\1/p' "$1" | tail -1 | grep . || echo 0; }
retrace_after() {
  tail -n +"$((${3:-0} + 1))" "$1" | sed -n 's/^rovuruva: traced [A-Za-z]* at retrace \([0-9]*\)$/\1/p' |
    awk -v n="$2" '$1 >= n { found = 1 } END { exit !found }'
}
# wait_for_retrace FILE N [MARK]: an event at retrace N or later told (after MARK).
wait_for_retrace() { wait_until retrace_after "$1" "$2" "${3:-0}"; }
# wait_for_seek FILE MARK RETRACE: a seek asked for after MARK has started the run again (a
# seek replays it from the machine's start) and brought it to RETRACE.
wait_for_seek() { wait_for_trace "$1" DetectSoundCard "$2" && wait_for_retrace "$1" "$3" "$2"; }
