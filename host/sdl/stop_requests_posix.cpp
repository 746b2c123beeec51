#include "host/sdl/stop_requests.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pendingSignal = 0;
// While the window is still being opened (making the renderer alone can take 70 ms) there
// is no machine yet and nothing of ours to put back: a signal then ends the process at once.
volatile std::sig_atomic_t exitAtOnce = 0;

extern "C" void OnStopSignal(int number) {
  pendingSignal = number;
  if (exitAtOnce) _exit(number == SIGINT ? 130 : 143);
}

using SignalHandler = void (*)(int);
SignalHandler previousInterrupt = SIG_DFL;
SignalHandler previousTerminate = SIG_DFL;

}  // namespace

void CatchStopRequests() {
  pendingSignal = 0;
  exitAtOnce = 1;
  previousInterrupt = std::signal(SIGINT, OnStopSignal);
  previousTerminate = std::signal(SIGTERM, OnStopSignal);
}

void HoldStopRequests() { exitAtOnce = 0; }

void ReleaseStopRequests() {
  exitAtOnce = 0;
  std::signal(SIGINT, previousInterrupt);
  std::signal(SIGTERM, previousTerminate);
  previousInterrupt = SIG_DFL;
  previousTerminate = SIG_DFL;
}

int PendingStopExitCode() {
  if (pendingSignal == SIGINT) return 130;
  if (pendingSignal == SIGTERM) return 143;
  return 0;
}
