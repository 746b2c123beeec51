/*
 * Recognises standard output and the null device by what `stat` reports, not by spelling, so links
 * and aliases count.
 */
#include "host/common/output_guard.h"

#include <sys/stat.h>
#include <unistd.h>

bool IsStandardOutput(const std::string& path) {
  if (path == "-") return true;
  struct stat out {}, named {};
  // If either lookup fails the answer is false, as for a file not made yet.
  return fstat(STDOUT_FILENO, &out) == 0 && stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
         out.st_ino == named.st_ino;
}

bool IsNullDevice(const std::string& path) {
  struct stat null {}, named {};
  // `st_rdev` identifies the device itself, so another node for it matches too.
  return path != "-" && stat("/dev/null", &null) == 0 && stat(path.c_str(), &named) == 0 &&
         S_ISCHR(named.st_mode) && null.st_rdev == named.st_rdev;
}
