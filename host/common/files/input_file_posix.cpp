#include "host/common/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string KindWords(mode_t mode) {
  if (S_ISFIFO(mode)) return "it is a FIFO (a named pipe), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a plain file";
}

}  // namespace

InputFile ReadPlainFile(const std::string& path, size_t limit, bool firstLine) {
  InputFile file;
  // Opened without waiting (a FIFO would hold the open up until someone writes to it) and
  // judged by what was opened, not by a look at the name beforehand.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    // A socket cannot be opened at all; only then is the name looked at, to say what it is.
    if (error == ENXIO && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      file.Result = InputFile::Outcome::Special;
      file.Reason = KindWords(info.st_mode);
      return file;
    }
    file.Result = error == ENOENT ? InputFile::Outcome::Missing
                  : error == EISDIR ? InputFile::Outcome::Folder
                                    : InputFile::Outcome::Refused;
    file.Reason = error == EISDIR ? "it is a folder, not a file" : CannotReadWords(error);
    return file;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    file.Result = InputFile::Outcome::Refused;
    file.Reason = CannotReadWords(errno);
  } else if (S_ISDIR(info.st_mode)) {
    file.Result = InputFile::Outcome::Folder;
    file.Reason = "it is a folder, not a file";
  } else if (!S_ISREG(info.st_mode)) {
    file.Result = InputFile::Outcome::Special;
    file.Reason = KindWords(info.st_mode);
  } else if (!firstLine && static_cast<unsigned long long>(info.st_size) > limit) {
    file.Result = InputFile::Outcome::Refused;
    file.Reason = TooLargeWords(static_cast<unsigned long long>(info.st_size), limit);
  } else {
    file.ReadOnly = (info.st_mode & 0222) == 0;
    ReadOpenedFile(file, limit, firstLine, [fd](char* to, size_t n, int& error) -> long long {
      for (;;) {
        const ssize_t got = read(fd, to, n);
        if (got >= 0 || errno != EINTR) {
          error = errno;
          return got;
        }
      }
    });
  }
  close(fd);
  return file;
}
