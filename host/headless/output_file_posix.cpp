/*
 * Opens an output through a temporary file that mkstemp makes in the target's own folder, and
 * moves a finished file to its name with rename. Devices and pipes are opened as they are.
 */
#include "host/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

bool OutputFile::Open(const std::string& path, std::string& reason) {
  path_ = path;
  committed_ = false;
  struct stat info {};
  // A path that does not exist yet fails stat and so takes the temporary file's way, as a regular
  // file does.
  direct_ = stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
  if (direct_) {
    stream_ = std::fopen(path.c_str(), "wb");
    if (!stream_) {
      reason = Failure("write", errno);
      return false;
    }
    working_ = path;
    return true;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + name + ".part-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    reason = Failure("write", errno);
    return false;
  }
  // What a plain fopen would have made: readable by all unless the umask says otherwise.
  const mode_t mask = umask(0);
  // The umask can be read only by setting it, hence the two calls; with 022 the file gets 0644 in
  // place of mkstemp's 0600.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  working_ = buffer.data();
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    Discard();
    reason = Failure("write", error);
    return false;
  }
  return true;
}

// Gives 0 or the errno of the failed rename, which replaces an existing `to` in one step.
int OutputFile::MoveIntoPlace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
