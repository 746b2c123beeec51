/*
 * The part of reading an input that is the same on each platform. Both public readers call
 * ReadPlainFile, which opens and judges the file, then hands ReadOpenedFile a function that
 * fetches bytes. Failures come back as an outcome and a reason in the InputFile, with no partial
 * text.
 */
#include "host/common/files/input_file.h"

#include <algorithm>
#include <cstring>

std::string TooLargeWords(unsigned long long size, size_t limit) {
  std::string words = "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " bytes";
  // 4194304 adds " (4 MiB)", while 4096 is no whole number of MiB and adds nothing.
  if (limit % (size_t{1} << 20) == 0) words += " (" + std::to_string(limit >> 20) + " MiB)";
  return words + " read at most";
}

void ReadOpenedFile(InputFile& file, size_t limit, bool firstLine,
                    const std::function<long long(char* to, size_t n, int& error)>& read) {
  file.Result = InputFile::Outcome::Read;
  // One byte more than the limit is asked for, so that a file grown since its size was
  // looked at is seen; a first line is read in small steps, so that little follows it.
  const size_t most = firstLine ? limit : limit + 1;
  char chunk[1 << 14];
  while (file.Text.size() < most) {
    const size_t want = std::min({sizeof chunk, most - file.Text.size(), firstLine ? size_t{256} : sizeof chunk});
    int error = 0;
    const long long got = read(chunk, want, error);
    if (got < 0) {
      file.Result = InputFile::Outcome::Refused;
      file.Reason = CannotReadWords(error);
      file.Text.clear();
      return;
    }
    if (got == 0) break;
    file.Text.append(chunk, static_cast<size_t>(got));
    // Only the bytes just added are searched, since a line end in earlier ones would have stopped
    // the loop already.
    if (firstLine && file.Text.find('\n', file.Text.size() - static_cast<size_t>(got)) != std::string::npos) break;
  }
  // Exactly `limit` bytes pass. Only a whole file can exceed that, as a first line never asks for
  // the extra byte.
  if (file.Text.size() > limit) {
    file.Result = InputFile::Outcome::Refused;
    file.Reason = "it grew past " + std::to_string(limit) + " bytes as it was read";
    file.Text.clear();
  }
}

std::string CannotReadWords(int error) { return std::string("cannot read it: ") + std::strerror(error); }

InputFile ReadInputFile(const std::string& path, size_t limit) { return ReadPlainFile(path, limit, false); }

InputFile ReadInputFirstLine(const std::string& path, size_t limit) {
  InputFile file = ReadPlainFile(path, limit, true);
  if (!file.Read()) return file;
  const size_t end = file.Text.find('\n');
  if (end != std::string::npos) file.Text.resize(end);
  // A line ended by "\r\n" loses both characters.
  if (!file.Text.empty() && file.Text.back() == '\r') file.Text.pop_back();
  return file;
}
