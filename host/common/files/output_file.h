// files/: every file a program reads or writes, through one reader or writer for its kind.
// A file the user asked for, written under a temporary name in its own folder and renamed
// into place only when it is complete, so that no half-written file ever looks finished.
// A device or pipe (/dev/full, a FIFO; on Windows NUL or CON) and standard output ("-",
// /dev/stdout) are written directly, as streams. A symbolic link is followed: its target is
// replaced and the link kept (a dangling link's target is made where it points); a link
// whose chain goes round in a loop is refused at Open, never replaced by a file. A file that
// is replaced keeps its mode (and, where the user may, its owner); one the user could not
// write, or one with other hard links, is refused at Open.
// Temporary names carry the process's number, so that a later run removes those a killed
// run left (see stale_files.h).
#pragma once

#include <cstdio>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // Makes the temporary file next to `path`. False with a reason (naming the file) if not.
  bool Open(const std::string& path, std::string& reason);
  // Where the content goes until Commit: the temporary name, or the path itself for a device.
  const std::string& WorkingPath() const { return working_; }
  const std::string& Path() const { return path_; }
  // The open stream (after Open); writers that open the working path themselves close it first.
  std::FILE* Stream() { return stream_; }
  void CloseStream();

  // Checked writes: false (and the reason, naming the file) at the first that fails.
  bool Write(const void* data, size_t bytes, std::string& reason);
  bool WriteAt(long offset, const void* data, size_t bytes, std::string& reason);
  // Flushes, closes and renames into place; false with a reason, the partial file removed.
  bool Commit(std::string& reason);
  // For a file that must survive a crash soon after (the settings): Commit then has the
  // system write it to the disk before the rename, and the folder's entry after it.
  void SyncOnCommit() { sync_ = true; }
  // For a file made long before it is written (the window's --save-run, made at the start):
  // a FIFO that nothing reads is refused at Open rather than waited on (opening one to write
  // waits until something reads it). Windows' pipes never wait: nothing to do there.
  void NeverWait() { neverWait_ = true; }
  // Removes what was written (for a device, nothing to remove).
  void Discard();

  bool IsOpen() const { return !working_.empty(); }
  // Whether WriteAt can go back (a file; not a pipe or a terminal).
  bool Seekable() const { return seekable_; }

 private:
  std::string Failure(const char* what, int error) const;
  // Renames the complete file over whatever `to` names: 0, or the error.
  static int MoveIntoPlace(const std::string& from, const std::string& to);
  // Has the system write the stream's file, or the folder holding `path`, to the disk: 0 or the error.
  static int SyncToDisk(std::FILE* stream);
  static void SyncFolderOf(const std::string& path);
  // ".NAME.part-": the start of the temporary name beside a file called `name`, with the name
  // cut short where the whole would not fit a folder entry (255 bytes).
  static std::string TemporaryPrefix(const std::string& name);

  std::string path_, working_;
  std::string target_;  // the file renamed over: path_ with its symbolic links followed
  std::FILE* stream_ = nullptr;
  bool direct_ = false;
  bool committed_ = false;
  bool seekable_ = true;
  bool sync_ = false;
  bool neverWait_ = false;
};
