#include "host/common/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/common/files/output_guard.h"
#include "host/common/files/stale_files.h"

bool OutputFile::Open(const std::string& path, std::string& reason) {
  path_ = path;
  committed_ = false;
  seekable_ = true;
  struct stat info {};
  // Standard output ("-", /dev/stdout or the very file it is), a device or a pipe: written
  // directly, as a stream; standard output through a copy of its descriptor, so that closing
  // the output leaves the process's own open.
  const bool toStandardOutput = IsStandardOutput(path);
  direct_ = toStandardOutput || (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode));
  if (direct_ && !toStandardOutput && neverWait_ && S_ISFIFO(info.st_mode)) {
    // Opened to write without waiting, a FIFO that nothing reads says so (ENXIO) at once;
    // one that something reads is then written as any other stream.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      reason = errno == ENXIO ? "cannot write " + path_ + ": it is a FIFO (a named pipe) that nothing reads"
                              : Failure("write", errno);
      return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
      reason = Failure("write", errno);
      close(fd);
      return false;
    }
    seekable_ = false;
    working_ = path;
    return true;
  }
  if (direct_) {
    const int copy = toStandardOutput ? dup(STDOUT_FILENO) : -1;
    stream_ = toStandardOutput ? (copy < 0 ? nullptr : fdopen(copy, "wb")) : std::fopen(path.c_str(), "wb");
    if (!stream_) {
      reason = Failure("write", errno);
      if (copy >= 0) close(copy);
      return false;
    }
    struct stat opened {};
    seekable_ = fstat(fileno(stream_), &opened) == 0 && S_ISREG(opened.st_mode) &&
                lseek(fileno(stream_), 0, SEEK_CUR) >= 0;
    working_ = path;
    return true;
  }
  if (!FollowLinks(path, target_)) {
    reason = "cannot write " + path_ + ": it is a symbolic link whose chain goes round in a loop, so it names no file";
    return false;
  }
  const bool exists = stat(target_.c_str(), &info) == 0;
  // A file that is there keeps what it is: its mode, and whoever may write it; a file the
  // user could not write is not replaced, and one with other names (hard links) is not
  // parted from them.
  if (exists && access(target_.c_str(), W_OK) != 0) {
    reason = Failure("write", errno);
    return false;
  }
  if (exists && info.st_nlink > 1) {
    reason = "cannot write " + path_ + ": it has " + std::to_string(info.st_nlink) +
             " names (hard links), which replacing it would part; remove it first or name another file";
    return false;
  }
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  const std::string prefix = TemporaryPrefix(name);
  RemoveStaleEntries(folder, prefix);
  std::string pattern = folder + MarkedPrefix(prefix) + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    reason = Failure("write", errno);
    return false;
  }
  if (exists) {
    if (fchown(fd, info.st_uid, info.st_gid) != 0) {
      // Only the owner's own group may be kept by a user who is not root: the mode alone.
    }
    fchmod(fd, info.st_mode & 07777);
  } else {
    // What a plain fopen would have made: readable by all unless the umask says otherwise.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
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

int OutputFile::MoveIntoPlace(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int OutputFile::SyncToDisk(std::FILE* stream) { return fsync(fileno(stream)) == 0 ? 0 : errno; }

void OutputFile::SyncFolderOf(const std::string& path) {
  // The rename is an entry of the folder's; a folder that cannot be synced (some file
  // systems refuse) leaves the file in place all the same.
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
