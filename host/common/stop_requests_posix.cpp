#include "host/common/stop_requests.h"

#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t exitAtOnce = 0;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previousActions[3];
bool caught = false;

int ExitCodeFor(int signal) {
  switch (signal) {
    case SIGINT: return 130;
    case SIGTERM: return 143;
    case SIGHUP: return 129;
    default: return 0;
  }
}

extern "C" void OnStopSignal(int number) {
  if (pendingSignal == 0) pendingSignal = number;
  if (exitAtOnce) _exit(ExitCodeFor(pendingSignal));
}

}  // namespace

void CatchStopRequests(EarlyStop early) {
  pendingSignal = 0;
  exitAtOnce = early == EarlyStop::EndAtOnce;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked call returns, and its caller looks
  for (int i = 0; i < 3; ++i) {
    struct sigaction& previous = previousActions[i];
    sigaction(StopSignals[i], &action, caught ? nullptr : &previous);
  }
  caught = true;
}

void HoldStopRequests() { exitAtOnce = 0; }

void ReleaseStopRequests() {
  exitAtOnce = 0;
  if (!caught) return;
  for (int i = 0; i < 3; ++i) sigaction(StopSignals[i], &previousActions[i], nullptr);
  caught = false;
}

int PendingStopExitCode() { return ExitCodeFor(pendingSignal); }

void TreatWriteSignalsAsErrors() {
  // ffmpeg and the like inherit the same, and so fail their write as on a full disk.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}
