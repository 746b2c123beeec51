/*
 * Carries an output from checked writes to its end: Commit closes the stream and moves the working
 * file into place, while Discard, also run by the destructor without a commit, removes it. A
 * direct output skips both the move and the removal.
 */
#include "host/common/files/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

std::string OutputFile::Failure(const char* what, int error) const {
  return std::string("cannot ") + what + " " + path_ + ": " + std::strerror(error);
}

std::string OutputFile::TemporaryPrefix(const std::string& name) {
  // The process's number (up to 10 digits), a dash and six letters follow.
  constexpr size_t Longest = 255 - 1 - 6 - 10 - 1 - 6;
  // Longest comes to 231, so a name of 240 bytes is cut to 231, and with the dot, ".part-" and the
  // 17 characters after it fills 255 exactly.
  return "." + (name.size() > Longest ? name.substr(0, Longest) : name) + ".part-";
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
  // Cleared so that an old error is not reported for this write; if the failure sets none, EIO is
  // named.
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
  // Going back to the end lets the next Write append.
  return Write(data, bytes, reason) && std::fseek(stream_, 0, SEEK_END) == 0;
}

bool OutputFile::Commit(std::string& reason) {
  int error = 0;
  // A writer that opened the working path itself has closed the stream already, leaving only the
  // move.
  if (stream_) {
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) error = errno ? errno : EIO;
    if (error == 0 && sync_ && !direct_) error = SyncToDisk(stream_);
    // The stream is closed even after a failure, and the first error is the one reported.
    if (std::fclose(stream_) != 0 && error == 0) error = errno ? errno : EIO;
    stream_ = nullptr;
  }
  if (error == 0 && !direct_) error = MoveIntoPlace(working_, target_.empty() ? path_ : target_);
  if (error == 0 && sync_ && !direct_) SyncFolderOf(target_.empty() ? path_ : target_);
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
  if (!direct_ && !working_.empty()) std::remove(working_.c_str());
  working_.clear();
}
