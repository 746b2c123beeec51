/*
 * Holds the wording of refusals and the two ways to read an input, whole or first line only, both
 * through ReadPlainFile.
 */
#include "host/common/input_file.h"

#include <cstring>

std::string TooLargeWords(unsigned long long size, size_t limit) {
  std::string words = "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " bytes";
  // Only a whole number of MiB is added: 1048576 gives "(1 MiB)", 1000000 nothing.
  if (limit % (size_t{1} << 20) == 0) words += " (" + std::to_string(limit >> 20) + " MiB)";
  return words + " read at most";
}

std::string GrewWords(size_t limit) { return "it grew past " + std::to_string(limit) + " bytes as it was read"; }

std::string CannotReadWords(int error) { return std::string("cannot read it: ") + std::strerror(error); }

InputFile ReadInputFile(const std::string& path, size_t limit) { return ReadPlainFile(path, limit, false); }

InputFile ReadInputFirstLine(const std::string& path, size_t limit) {
  InputFile file = ReadPlainFile(path, limit, true);
  if (!file.Read()) return file;
  // Reading goes by chunks and may run past the line, so the rest is cut here. With no line end
  // within the limit, all that was read stands as the line.
  const size_t end = file.Text.find('\n');
  if (end != std::string::npos) file.Text.resize(end);
  if (!file.Text.empty() && file.Text.back() == '\r') file.Text.pop_back();
  return file;
}
