#include "host/common/stop_requests.h"

#include <windows.h>

#include <atomic>

namespace {

// The console calls its handlers on a thread of its own.
std::atomic<int> pendingCode{0};
std::atomic<bool> exitAtOnce{false};
std::atomic<bool> catching{false};
// Set when the program gives the requests back: a closing console waits for it.
HANDLE released = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (!catching) return FALSE;
  // Ctrl+C and Ctrl+Break interrupt, as SIGINT does; closing the console hangs up, as SIGHUP
  // does; logging off and shutting down terminate, as SIGTERM does.
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  int none = 0;
  pendingCode.compare_exchange_strong(none, interrupt ? 130 : event == CTRL_CLOSE_EVENT ? 129 : 143);
  if (exitAtOnce) ExitProcess(static_cast<UINT>(pendingCode.load()));
  // After these three the system ends the process as soon as the handler returns: give the
  // program its moment to reach a safe point and clean up first.
  if (!interrupt && released) WaitForSingleObject(released, 4000);
  return TRUE;
}

}  // namespace

void CatchStopRequests(EarlyStop early) {
  pendingCode = 0;
  exitAtOnce = early == EarlyStop::EndAtOnce;
  catching = true;
  if (!released) released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (released) ResetEvent(released);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void HoldStopRequests() { exitAtOnce = false; }

void ReleaseStopRequests() {
  exitAtOnce = false;
  catching = false;
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  if (released) SetEvent(released);
}

int PendingStopExitCode() { return pendingCode.load(); }

void TreatWriteSignalsAsErrors() {}
