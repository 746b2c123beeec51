# Sourced by the window tests: an X server of the test's own (Xvfb), on a display number it
# picks itself, ready for clients.
#   start_x_server WORK_FOLDER [Xvfb arguments...]   sets xvfb (its pid) and exports DISPLAY
#   stop_x_server                                    ends it and waits until it is gone
#   window_of PID                                    the program's window, once it is there
#   at_test_exit 'COMMANDS'                          the test's clean-up, run when its own shell ends
# -noreset: by default the server starts over whenever its last client leaves, and drops
# a client that is still connecting at that moment; here clients come and go all the time
# (each xdotool call is one) while the program under test connects.
start_x_server() {
  local work=$1
  shift
  Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=:$(cat "$work/display")
  for _ in $(seq 1200); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "Xvfb on $DISPLAY answers no client"
  return 1
}

stop_x_server() {
  [ -n "${xvfb:-}" ] || return 0
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
}

# The window of the program PID (the server may still list the window of one that has just
# ended, so by its process and title), waited for up to 60 s: a program that has shown its
# first frame may not have told the server its process yet. Nothing when it never came or
# the program ended first.
window_of() {
  local found
  for _ in $(seq 600); do
    found=$(xdotool search --all --pid "$1" --name '^ROVURUVA' 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return; }
    kill -0 "$1" 2>/dev/null || return
    sleep 0.1
  done
}

# The test's clean-up as its EXIT trap, run by the test's own shell only: a subshell it starts
# (a command substitution, a background job before its exec) that ended through the trap would
# otherwise take the server and the scratch folder away from under the test still running.
at_test_exit() {
  trap "[ \"\$BASHPID\" = $$ ] && { $1; }" EXIT
}
