/*
 * Asks the system about processes and owners, without changing either.
 */
#include "host/common/files/stale_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

unsigned long ThisProcessId() { return static_cast<unsigned long>(getpid()); }

bool ProcessIsRunning(unsigned long pid) {
  // A larger number could turn negative as a pid_t, which kill takes as a process group.
  if (pid > 0x7FFFFFFFul) return false;
  // Signal 0 only probes. EPERM means the process exists under another user, so it counts as
  // running.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool OwnedByThisUser(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && info.st_uid == geteuid();
}
