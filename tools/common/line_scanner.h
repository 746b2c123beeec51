// Reading the tools' line-oriented text sources: lines with their numbers, and a cursor over
// one line that fails with the file, the line and the column of what it could not read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace toolkit {

struct SourceLine {
  int Number;  // from 1
  std::string Text;  // without its line end (LF or CR LF)
};

std::vector<SourceLine> SplitLines(const std::string& text);
// The line number just past the end, where "the file ends too early" is reported.
int EndLine(const std::string& text);
// Only spaces and tabs, or nothing.
bool BlankLine(const std::string& text);

// A small cursor over one line for the number-and-word formats (metrics, palette).
struct LineScanner {
  const std::string& Path;
  const SourceLine& Where;
  size_t Pos = 0;

  [[noreturn]] void FailHere(const std::string& message) const;
  void SkipSpaces();
  // True at the end of the line or at a '#' comment.
  bool AtEnd();
  // Reads an unsigned number in the given base (10 or 16); fails where it should start
  // otherwise, or where something other than a space, ':', '-' or '#' follows it.
  long Number(int base, const char* what);
  void Expect(char c, const char* what);
};

}  // namespace toolkit
