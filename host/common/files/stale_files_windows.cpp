#include "host/common/files/stale_files.h"

#include <windows.h>

unsigned long ThisProcessId() { return GetCurrentProcessId(); }

bool ProcessIsRunning(unsigned long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process: it has ended
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

// A Windows user's temporary folder is their own (%TEMP% under the profile), and an output's
// folder is one they chose: what carries the mark there is theirs.
bool OwnedByThisUser(const std::string& path) {
  (void)path;
  return true;
}
