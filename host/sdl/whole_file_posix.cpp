#include "host/sdl/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  // A second name made only where none is (link never replaces), then the first removed.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  const int error = errno;
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK) return error;
  // A folder that takes no hard links (FAT, some network shares): the name made exclusively,
  // which keeps everyone else off it, then the finished file renamed over this empty one.
  const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  close(fd);
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    const int failed = errno;
    unlink(to.c_str());
    return failed;
  }
  return 0;
}
