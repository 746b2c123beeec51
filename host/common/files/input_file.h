// A small text input (a run file, the settings file) read from a plain file only, and never
// more of it than a few megabytes: a folder, a FIFO, a device (/dev/zero) or a socket given in
// its place is refused without waiting on it, a file larger than the limit is refused with its
// size, and one that grows while it is read is not followed past the limit.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// What the programs read of any one text input at most: 4 MiB.
constexpr size_t InputFileLimit = size_t{4} << 20;

struct InputFile {
  enum class Outcome {
    Read,     // Text holds the file (or its first line)
    Missing,  // no file by that name (nor a link to one)
    Folder,   // a folder, not a file
    Special,  // a FIFO, a device or a socket: not read
    Refused,  // one that could not be read, or too large
  };
  Outcome Result = Outcome::Missing;
  std::string Text;
  // Unless Read: what is wrong, to follow "NAME: " ("it is a folder, not a file",
  // "cannot read it: Permission denied", "it is 5000000 bytes, more than ...").
  std::string Reason;
  // Read: no one may write it (its mode has no write bit), so it is the user's to keep as it is.
  bool ReadOnly = false;

  bool Read() const { return Result == Outcome::Read; }
};

// The whole of the plain file `path`, refused when larger than `limit` bytes.
InputFile ReadInputFile(const std::string& path, size_t limit = InputFileLimit);

// The file's first line only (without its line end): up to the first '\n', or `limit` bytes
// of a file that has none so soon; the rest is never read, however large the file.
InputFile ReadInputFirstLine(const std::string& path, size_t limit = 4096);

// The platform's half (input_file_posix.cpp, input_file_windows.cpp): opens `path` without
// waiting, looks at what it opened, and reads at most `limit` bytes, stopping after the first
// '\n' when `firstLine`; a whole file larger than `limit` is refused by these words.
InputFile ReadPlainFile(const std::string& path, size_t limit, bool firstLine);
std::string TooLargeWords(unsigned long long size, size_t limit);
std::string CannotReadWords(int error);  // an errno value
// The reading itself, once a plain file is open: `read` gives up to n bytes into `to`, 0 at
// the end, or -1 with the error (an errno value) in `error`. Sets `file` to Read or Refused.
void ReadOpenedFile(InputFile& file, size_t limit, bool firstLine,
                    const std::function<long long(char* to, size_t n, int& error)>& read);
