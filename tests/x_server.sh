# Sourced by the window tests: an X server of the test's own (Xvfb), on a display number it
# picks itself, ready for clients.
#   start_x_server WORK_FOLDER [Xvfb arguments...]   sets xvfb (its pid) and exports DISPLAY
#   stop_x_server                                    ends it and waits until it is gone
# With many tests starting and ending servers at once, a server that has just taken a
# display number can still lose its socket to the one that is leaving it, and no client
# reaches it: a server is used only once a client has talked to it, else another is started.
start_x_server() {
  local work=$1 attempt
  shift
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 400); do [ -s "$work/display" ] && break; sleep 0.05; done
    if [ -s "$work/display" ]; then
      export DISPLAY=:$(cat "$work/display")
      for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
      done
    fi
    echo "note: the X server of attempt $attempt answered no client; starting another"
    stop_x_server
  done
  echo "Xvfb did not start"
  return 1
}

stop_x_server() {
  [ -n "${xvfb:-}" ] || return 0
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
}
