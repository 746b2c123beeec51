#include "host/sdl/stop_requests.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pendingSignal = 0;
// While the window is still being opened (making the renderer alone can take 70 ms) there
// is no machine yet and nothing of ours to put back: a signal then ends the process at once.
volatile std::sig_atomic_t exitAtOnce = 0;

int ExitCodeFor(int signal) {
  switch (signal) {
    case SIGINT: return 130;
    case SIGTERM: return 143;
    case SIGHUP: return 129;
    default: return 0;
  }
}

extern "C" void OnStopSignal(int number) {
  pendingSignal = number;
  if (exitAtOnce) _exit(ExitCodeFor(number));
}

using SignalHandler = void (*)(int);
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
SignalHandler previousHandlers[3] = {SIG_DFL, SIG_DFL, SIG_DFL};

}  // namespace

void CatchStopRequests() {
  pendingSignal = 0;
  exitAtOnce = 1;
  for (int i = 0; i < 3; ++i) previousHandlers[i] = std::signal(StopSignals[i], OnStopSignal);
}

void HoldStopRequests() { exitAtOnce = 0; }

void ReleaseStopRequests() {
  exitAtOnce = 0;
  for (int i = 0; i < 3; ++i) {
    std::signal(StopSignals[i], previousHandlers[i]);
    previousHandlers[i] = SIG_DFL;
  }
}

int PendingStopExitCode() { return ExitCodeFor(pendingSignal); }
