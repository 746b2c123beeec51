/*
 * Cuts a text into numbered lines and reads one line from left to right through a cursor. Each
 * read skips leading spaces and moves Pos past what it took; a mismatch ends the tool at the
 * column where Pos stands, so callers may set Pos back before failing to point elsewhere.
 */
#include "tools/common/line_scanner.h"

#include <cctype>

#include "tools/common/diagnostics.h"

namespace toolkit {

std::vector<SourceLine> SplitLines(const std::string& text) {
  std::vector<SourceLine> lines;
  size_t start = 0;
  int number = 1;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back({number++, line});
    // Steps over the line end. A final line end therefore opens no further line: "a\n" gives one
    // line here, while EndLine gives 2.
    start = end + 1;
  }
  return lines;
}

int EndLine(const std::string& text) {
  int lines = 1;
  for (char c : text)
    if (c == '\n') ++lines;
  return lines;
}

bool BlankLine(const std::string& text) {
  for (char c : text)
    if (c != ' ' && c != '\t') return false;
  return true;
}

void LineScanner::FailHere(const std::string& message) const {
  // Pos counts from 0, the reported column from 1.
  Fail(Path, Where.Number, static_cast<int>(Pos) + 1, message);
}

void LineScanner::SkipSpaces() {
  while (Pos < Where.Text.size() && (Where.Text[Pos] == ' ' || Where.Text[Pos] == '\t')) ++Pos;
}

bool LineScanner::AtEnd() {
  SkipSpaces();
  return Pos >= Where.Text.size() || Where.Text[Pos] == '#';
}

long LineScanner::Number(int base, const char* what) {
  SkipSpaces();
  size_t start = Pos;
  long value = 0;
  while (Pos < Where.Text.size()) {
    char c = Where.Text[Pos];
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                    ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                    : -1;
    if (digit < 0) break;
    // Growth stops once the value reaches 100000, so long input cannot overflow, yet its digits
    // are still consumed: 12345678 comes back as 123456. Callers must check their own, smaller
    // limits.
    if (value < 100000) value = value * base + digit;
    ++Pos;
  }
  if (Pos == start) FailHere(std::string("expected ") + what);
  if (Pos < Where.Text.size() && !std::isspace(static_cast<unsigned char>(Where.Text[Pos])) &&
      Where.Text[Pos] != ':' && Where.Text[Pos] != '-' && Where.Text[Pos] != '#')
    FailHere(std::string("unexpected character after ") + what);
  return value;
}

void LineScanner::Expect(char c, const char* what) {
  SkipSpaces();
  if (Pos >= Where.Text.size() || Where.Text[Pos] != c) FailHere(std::string("expected ") + what);
  ++Pos;
}

}  // namespace toolkit
