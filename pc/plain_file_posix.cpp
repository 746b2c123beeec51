#include "pc/plain_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/pc.h"

namespace pc {

namespace {

uint16_t DosErrorFrom(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return DosFileNotFound;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    default: return DosAccessDenied;
  }
}

}  // namespace

FILE* OpenPlainFile(const std::string& path, uint16_t& error) {
  // Opened without waiting and looked at before use: DOS will not open a directory, and
  // anything but a plain file (a pipe, a device put there in its place) is not ours to read;
  // a pipe would otherwise hold the open up until someone writes to it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == EISDIR ? DosAccessDenied : DosErrorFrom(errno);
    return nullptr;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = DosAccessDenied;
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    error = DosErrorFrom(errno);
    close(fd);
  }
  return file;
}

}  // namespace pc
