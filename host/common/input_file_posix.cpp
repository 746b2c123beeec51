#include "host/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    file.Result = InputFile::Outcome::Read;
    file.ReadOnly = (info.st_mode & 0222) == 0;
    // One byte more than the limit is asked for, so that a file grown since fstat is seen.
    const size_t most = firstLine ? limit : limit + 1;
    char chunk[1 << 14];
    while (file.Text.size() < most) {
      const size_t want = std::min(sizeof chunk, most - file.Text.size());
      const ssize_t got = read(fd, chunk, firstLine ? std::min<size_t>(want, 256) : want);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        file.Result = InputFile::Outcome::Refused;
        file.Reason = CannotReadWords(errno);
        break;
      }
      if (got == 0) break;
      file.Text.append(chunk, static_cast<size_t>(got));
      if (firstLine && file.Text.find('\n', file.Text.size() - static_cast<size_t>(got)) != std::string::npos) break;
    }
    if (file.Read() && file.Text.size() > limit) {
      file.Result = InputFile::Outcome::Refused;
      file.Reason = GrewWords(limit);
    }
  }
  close(fd);
  if (!file.Read()) file.Text.clear();
  return file;
}
