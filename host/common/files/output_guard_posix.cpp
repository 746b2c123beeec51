/*
 * Finds out what a path names by asking the system: readlink for links, stat for identity. A path
 * that stat cannot reach is not the null device, and is standard output only when it is "-".
 */
#include "host/common/files/output_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

bool FollowLinks(const std::string& path, std::string& end) {
  end = path;
  // As far as the system itself follows a chain (its SYMLOOP_MAX is 40 on Linux).
  constexpr int Hops = 40;
  for (int hops = 0;; ++hops) {
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t got = readlink(end.c_str(), target.data(), PATH_MAX);
    // readlink fails alike for a plain file and for a name that does not exist, so a dangling link
    // ends here with success.
    if (got < 0) return true;
    // Tested after the read, so a chain of 40 links passes and a 41st is refused.
    if (hops == Hops) return false;
    std::string next(target.data(), static_cast<size_t>(got));
    const size_t slash = end.rfind('/');
    // A link "out/a" holding "b" leads to "out/b".
    if (next.empty() || next[0] != '/') next = (slash == std::string::npos ? "" : end.substr(0, slash + 1)) + next;
    end = next;
  }
}

bool IsStandardOutput(const std::string& path) {
  if (path == "-") return true;
  struct stat out {}, named {};
  return fstat(STDOUT_FILENO, &out) == 0 && stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
         out.st_ino == named.st_ino;
}

bool IsNullDevice(const std::string& path) {
  struct stat null {}, named {};
  // st_rdev is the device a node stands for, so a second node of the null device matches too.
  return path != "-" && stat("/dev/null", &null) == 0 && stat(path.c_str(), &named) == 0 &&
         S_ISCHR(named.st_mode) && null.st_rdev == named.st_rdev;
}
