#include "host/sdl/stop_requests.h"

#include <windows.h>

#include <atomic>

namespace {

// The console calls its handlers on a thread of its own.
std::atomic<int> pendingCode{0};
std::atomic<bool> exitAtOnce{false};
std::atomic<bool> catching{false};
// Set once the window has shut down after a request: the console's closing waits for it.
HANDLE shutDown = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (!catching) return FALSE;
  // Ctrl+C and Ctrl+Break interrupt, as SIGINT does; closing the console hangs up, as SIGHUP
  // does; logging off and shutting down terminate, as SIGTERM does.
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  int expected = 0;
  pendingCode.compare_exchange_strong(expected, interrupt ? 130 : event == CTRL_CLOSE_EVENT ? 129 : 143);
  if (exitAtOnce) ExitProcess(static_cast<UINT>(pendingCode.load()));
  // After these three the system ends the process as soon as the handler returns: give the
  // window its moment to close the sound device and the window first.
  if (!interrupt && shutDown) WaitForSingleObject(shutDown, 4000);
  return TRUE;
}

}  // namespace

void CatchStopRequests() {
  pendingCode = 0;
  exitAtOnce = true;
  catching = true;
  if (!shutDown) shutDown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (shutDown) ResetEvent(shutDown);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void HoldStopRequests() { exitAtOnce = false; }

void ReleaseStopRequests() {
  exitAtOnce = false;
  catching = false;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (shutDown) SetEvent(shutDown);
}

int PendingStopExitCode() { return pendingCode.load(); }
