#include "host/headless/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t Caught = 0;

void Note(int signal) {
  if (Caught == 0) Caught = signal;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) reached is a failed write (EFBIG) to report, not a signal
  // that ends the tool with its partial files; ffmpeg inherits the same, and so fails its
  // write as it does on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
}

int CaughtSignal() { return Caught; }
