/*
 * Borrows the parent's console for whichever standard streams lead nowhere, then prepares console
 * output for UTF-8 and escape sequences.
 */
#include "app/console.h"

#include <windows.h>

#include <cstdio>

namespace {

bool Usable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ConnectConsole() {
  const bool outputGoesSomewhere = Usable(STD_OUTPUT_HANDLE);
  const bool errorsGoSomewhere = Usable(STD_ERROR_HANDLE);
  if (!outputGoesSomewhere || !errorsGoSomewhere) {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
      // With only stdout redirected, stderr alone is reopened, and the redirected file keeps its
      // output.
      if (!outputGoesSomewhere) std::freopen("CONOUT$", "w", stdout);
      if (!errorsGoSomewhere) std::freopen("CONOUT$", "w", stderr);
    }
  }
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, so redirected output skips both changes.
  if (GetConsoleMode(output, &mode)) {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

bool OutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}
