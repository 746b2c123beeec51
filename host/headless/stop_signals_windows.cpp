#include "host/headless/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace {

// The console calls its handler on a thread of its own.
std::atomic<int> Caught{0};

BOOL WINAPI Note(DWORD event) {
  // Ctrl+C and Ctrl+Break interrupt, as SIGINT (2) does; closing the console hangs up, as
  // SIGHUP (1) does; logging off and shutting down terminate, as SIGTERM (15) does.
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  const int signal = interrupt ? 2 : event == CTRL_CLOSE_EVENT ? 1 : 15;
  int none = 0;
  Caught.compare_exchange_strong(none, signal);
  // After the last three the system ends the process once the handler returns: give the run
  // its moment to reach a safe point and clean up.
  if (!interrupt) Sleep(4000);
  return TRUE;
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(Note, TRUE); }

int CaughtSignal() { return Caught.load(); }
