/*
 * Writes an output under a temporary name beside its final path and renames it into place at
 * Commit, so that the final name gets the data only once it is complete. Open chooses the way,
 * Write and WriteAt fill the stream, and whatever is not committed is removed by the destructor. A
 * path that already exists and is not a regular file is written directly, and neither renamed nor
 * unlinked.
 */
#include "host/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

std::string OutputFile::Failure(const char* what, int error) const {
  return std::string("cannot ") + what + " " + path_ + ": " + std::strerror(error);
}

bool OutputFile::Open(const std::string& path, std::string& reason) {
  path_ = path;
  committed_ = false;
  struct stat info {};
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
  // "out/a.mkv" becomes "out/.a.mkv.part-XXXXXX": the same folder, so that the rename in Commit
  // stays within one file system.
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
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  working_ = buffer.data();
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    // Kept now, since close and Discard may change errno.
    const int error = errno;
    close(fd);
    Discard();
    reason = Failure("write", error);
    return false;
  }
  return true;
}

void OutputFile::CloseStream() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

bool OutputFile::Write(const void* data, size_t bytes, std::string& reason) {
  if (!stream_) {
    reason = Failure("write", EBADF);
    return false;
  }
  if (bytes == 0) return true;
  // A short fwrite need not set errno; cleared first, a zero afterwards means "no cause given" and
  // is reported as EIO.
  errno = 0;
  if (std::fwrite(data, 1, bytes, stream_) != bytes) {
    reason = Failure("write", errno ? errno : EIO);
    return false;
  }
  return true;
}

bool OutputFile::WriteAt(long offset, const void* data, size_t bytes, std::string& reason) {
  if (!stream_ || std::fseek(stream_, offset, SEEK_SET) != 0) {
    reason = Failure("write", stream_ ? errno : EBADF);
    return false;
  }
  // Back to the end, so that the next Write appends instead of overwriting what follows the patch.
  return Write(data, bytes, reason) && std::fseek(stream_, 0, SEEK_END) == 0;
}

bool OutputFile::Commit(std::string& reason) {
  int error = 0;
  if (stream_) {
    errno = 0;
    // Buffered bytes may fail only here, and ferror remembers an earlier failed write. The first
    // error found is the one reported.
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = errno ? errno : EIO;
    if (std::fclose(stream_) != 0 && error == 0) error = errno ? errno : EIO;
    stream_ = nullptr;
  }
  // Renamed only after a clean flush and close: on failure a file already at `path_` stays as it
  // was.
  if (error == 0 && !direct_ && std::rename(working_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) {
    reason = Failure("write", error);
    Discard();
    return false;
  }
  committed_ = true;
  return true;
}

void OutputFile::Discard() {
  CloseStream();
  if (!direct_ && !working_.empty()) unlink(working_.c_str());
  // An empty name makes a second Discard, as from the destructor after a failed Commit, do
  // nothing.
  working_.clear();
}
