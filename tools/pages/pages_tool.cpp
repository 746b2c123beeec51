// Turns assets/pages.txt and the font's metrics into the page table, the 76 page lines and the
// start-up notice. Every line is measured with the font's advances and placed exactly as
// DrawPage will place it, so a line that would leave the panel stops the build here instead of
// scribbling over the picture at run time.
//
//   pages_tool <pages.txt> <font_metrics.txt> <page_tables.cpp>
//   pages_tool --captions <pages.txt> <font_metrics.txt> <page_captions.cpp>
//   pages_tool --report <pages.txt> <font_metrics.txt>     (lengths, widths and extents)
//
// The captions are the same pages as a reader would write them, for the hosts' subtitles and
// the web page's live region: UTF-8, the font's stand-ins turned back into what they show.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/diagnostics.h"
#include "tools/common/font_metrics.h"

namespace {

constexpr int kLineCount = 76;
constexpr int kPageCount = 30;
constexpr int kMaxLineLength = 255;
constexpr int kNoticeLength = 28;
// Where a page's ink and shadows may go: the shadow sits 4 right and 2 below a glyph's
// pixels and a glyph is 9 rows high.
constexpr int kPanelLeft = 150;
constexpr int kPanelRight = 313;
constexpr int kPanelTop = 12;
constexpr int kPanelBottom = 190;
constexpr int kShadowRight = 4;
constexpr int kInkBelowTop = 10;  // 9 glyph rows (0-8) plus the shadow's 2, counted from row 0
constexpr int kLinePitch = 15;

struct Line {
  std::string text;
  int sourceLine = 0;
  int width = 0;
};

struct Page {
  int lineCount = 0;
  int centreX = 0;
  int topY = 0;
  bool centred = false;
  int dots = 0;
  int hold = 0;
  int sourceLine = 0;
  std::vector<Line> lines;
};

std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> rows;
  std::string row;
  for (char c : content) {
    if (c == '\n') {
      if (!row.empty() && row.back() == '\r') row.pop_back();
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}

struct Token {
  std::string text;
  int column;  // 1-based
};

std::vector<Token> Tokens(const std::string& row) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < row.size()) {
    while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
    if (i >= row.size()) break;
    size_t start = i;
    while (i < row.size() && row[i] != ' ' && row[i] != '\t') ++i;
    tokens.push_back({row.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return tokens;
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    i = 1;
    if (text.size() == 1) return false;
  }
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

bool IsBlankOrComment(const std::string& row) {
  for (char c : row) {
    if (c == '#') return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

toolkit::FontMetrics ReadMetrics(const std::string& path) {
  return toolkit::ReadFontMetrics(path, toolkit::ReadFile(path));
}

// Takes the text between the bars of a "|...|" field starting at `open` (0-based).
std::string BarredText(const std::string& file, int lineNo, const std::string& row, size_t open) {
  size_t close = row.rfind('|');
  if (close == open) toolkit::Fail(file, lineNo, static_cast<int>(row.size()) + 1, "missing closing '|'");
  for (size_t i = close + 1; i < row.size(); ++i)
    if (row[i] != ' ' && row[i] != '\t')
      toolkit::Fail(file, lineNo, static_cast<int>(i) + 1, "nothing may follow the closing '|'");
  return row.substr(open + 1, close - open - 1);
}

struct Source {
  std::vector<Page> pages;
  std::string notice;
};

void ReadPageHeader(const std::string& file, int lineNo, const std::vector<Token>& tokens, Page& page,
                    int expectedNumber) {
  int number = 0;
  if (tokens.size() < 2 || !ParseInt(tokens[1].text, number) || number != expectedNumber)
    toolkit::Fail(file, lineNo, tokens.size() < 2 ? tokens[0].column : tokens[1].column,
                  "page " + std::to_string(expectedNumber) + " expected here");
  page.sourceLine = lineNo;
  bool seen[5] = {false, false, false, false, false};
  static const char* const kFields[5] = {"lines", "centre", "top", "dots", "hold"};
  size_t t = 2;
  while (t < tokens.size()) {
    int field = -1;
    for (int f = 0; f < 5; ++f)
      if (tokens[t].text == kFields[f]) field = f;
    if (field < 0) toolkit::Fail(file, lineNo, tokens[t].column, "unknown field '" + tokens[t].text + "'");
    if (seen[field]) toolkit::Fail(file, lineNo, tokens[t].column, "field given twice");
    seen[field] = true;
    if (t + 1 >= tokens.size()) toolkit::Fail(file, lineNo, tokens[t].column, "field without a value");
    const Token& value = tokens[t + 1];
    int v = 0;
    const bool numeric = ParseInt(value.text, v);
    auto range = [&](int low, int high) {
      if (!numeric || v < low || v > high)
        toolkit::Fail(file, lineNo, value.column,
                      std::string(kFields[field]) + " must be " + std::to_string(low) + ".." + std::to_string(high));
    };
    switch (field) {
      case 0: range(1, 255); page.lineCount = v; break;
      case 1: range(0, 319); page.centreX = v; break;
      case 2:
        if (value.text == "centred") {
          page.centred = true;
        } else {
          range(0, 199);
          page.topY = v;
        }
        break;
      case 3: range(0, 1); page.dots = v; break;
      case 4: range(0, 255); page.hold = v; break;
    }
    t += 2;
  }
  for (int f = 0; f < 5; ++f)
    if (!seen[f]) toolkit::Fail(file, lineNo, tokens[0].column, std::string("missing field '") + kFields[f] + "'");
  // Start-up centres such a page's block of lines on row 100.
  if (page.centred) page.topY = 100 - ((kLinePitch * page.lineCount) >> 1);
}

void CheckPlacement(const std::string& file, const Page& page, int pageNumber) {
  for (size_t i = 0; i < page.lines.size(); ++i) {
    const Line& line = page.lines[i];
    if (line.text.empty()) continue;  // an empty line draws nothing
    const int top = page.topY + kLinePitch * static_cast<int>(i);
    // DrawPage halves an 8-bit sum, so a line wider than 255 would be placed as if narrower.
    const int left = page.centreX - ((line.width & 0xFF) >> 1);
    const int right = left + line.width + kShadowRight;
    const std::string where = "page " + std::to_string(pageNumber) + " line " + std::to_string(i + 1);
    if (left < kPanelLeft)
      toolkit::Fail(file, line.sourceLine, 2,
                    where + " starts at column " + std::to_string(left) + ", left of the panel (" +
                        std::to_string(kPanelLeft) + ")");
    if (right > kPanelRight)
      toolkit::Fail(file, line.sourceLine, static_cast<int>(line.text.size()) + 1,
                    where + " reaches column " + std::to_string(right) + " with its shadow, right of " +
                        std::to_string(kPanelRight));
    if (top < kPanelTop)
      toolkit::Fail(file, line.sourceLine, 1,
                    where + " starts at row " + std::to_string(top) + ", above row " + std::to_string(kPanelTop));
    if (top + kInkBelowTop > kPanelBottom)
      toolkit::Fail(file, line.sourceLine, 1,
                    where + " reaches row " + std::to_string(top + kInkBelowTop) + " with its shadow, below row " +
                        std::to_string(kPanelBottom));
  }
}

Source ReadPages(const std::string& file, const toolkit::FontMetrics& metrics) {
  Source source;
  bool haveNotice = false;
  int totalLines = 0;
  std::vector<std::string> rows = SplitLines(toolkit::ReadFile(file));
  for (size_t r = 0; r < rows.size(); ++r) {
    const int lineNo = static_cast<int>(r) + 1;
    const std::string& row = rows[r];
    if (!row.empty() && row[0] == '|') {
      std::string text = BarredText(file, lineNo, row, 0);
      if (source.pages.empty()) toolkit::Fail(file, lineNo, 1, "text line before the first page record");
      Page& page = source.pages.back();
      if (static_cast<int>(page.lines.size()) == page.lineCount)
        toolkit::Fail(file, lineNo, 1,
                      "page " + std::to_string(source.pages.size()) + " has only " + std::to_string(page.lineCount) +
                          " lines");
      if (text.size() > kMaxLineLength)
        toolkit::Fail(file, lineNo, kMaxLineLength + 2, "line longer than 255 characters");
      Line line;
      line.text = text;
      line.sourceLine = lineNo;
      for (size_t i = 0; i < text.size(); ++i) {
        const int glyph = metrics.GlyphOf(text[i]);
        if (glyph == 0) {
          char shown[48];
          std::snprintf(shown, sizeof shown, "character 0x%02X is not in the font's alphabet",
                        static_cast<unsigned>(static_cast<unsigned char>(text[i])));
          toolkit::Fail(file, lineNo, static_cast<int>(i) + 2, shown);
        }
        line.width += metrics.Glyphs[glyph - 1].Advance;
      }
      page.lines.push_back(line);
      continue;
    }
    if (IsBlankOrComment(row)) continue;
    std::vector<Token> tokens = Tokens(row);
    if (tokens[0].text == "notice") {
      if (haveNotice) toolkit::Fail(file, lineNo, tokens[0].column, "a second notice line");
      size_t open = row.find('|');
      if (open == std::string::npos) toolkit::Fail(file, lineNo, static_cast<int>(row.size()) + 1, "expected |notice|");
      source.notice = BarredText(file, lineNo, row, open);
      if (source.notice.size() != kNoticeLength)
        toolkit::Fail(file, lineNo, static_cast<int>(open) + 2,
                      "the notice has " + std::to_string(source.notice.size()) + " characters, not 28");
      for (size_t i = 0; i < source.notice.size(); ++i)
        if (source.notice[i] < 0x20 || source.notice[i] > 0x7E)
          toolkit::Fail(file, lineNo, static_cast<int>(open + i) + 2, "the notice must be printable ASCII");
      haveNotice = true;
    } else if (tokens[0].text == "page") {
      if (!source.pages.empty()) {
        const Page& last = source.pages.back();
        if (static_cast<int>(last.lines.size()) != last.lineCount)
          toolkit::Fail(file, lineNo, 1,
                        "page " + std::to_string(source.pages.size()) + " has " + std::to_string(last.lines.size()) +
                            " of its " + std::to_string(last.lineCount) + " lines");
      }
      if (static_cast<int>(source.pages.size()) == kPageCount)
        toolkit::Fail(file, lineNo, tokens[0].column, "more than 30 pages");
      Page page;
      ReadPageHeader(file, lineNo, tokens, page, static_cast<int>(source.pages.size()) + 1);
      totalLines += page.lineCount;
      if (totalLines > kLineCount)
        toolkit::Fail(file, lineNo, tokens[0].column,
                      "the pages' line counts come to " + std::to_string(totalLines) + ", more than 76");
      source.pages.push_back(page);
    } else {
      toolkit::Fail(file, lineNo, tokens[0].column, "expected a page record, a |text line| or the notice");
    }
  }
  const int endLine = rows.empty() ? 1 : static_cast<int>(rows.size());  // lines count from 1
  if (!source.pages.empty()) {
    const Page& last = source.pages.back();
    if (static_cast<int>(last.lines.size()) != last.lineCount)
      toolkit::Fail(file, endLine, 1,
                    "page " + std::to_string(source.pages.size()) + " has " + std::to_string(last.lines.size()) +
                        " of its " + std::to_string(last.lineCount) + " lines");
  }
  if (static_cast<int>(source.pages.size()) != kPageCount)
    toolkit::Fail(file, endLine, 1, std::to_string(source.pages.size()) + " pages, not 30");
  if (totalLines != kLineCount)
    toolkit::Fail(file, endLine, 1, "the pages' line counts come to " + std::to_string(totalLines) + ", not 76");
  if (!haveNotice) toolkit::Fail(file, endLine, 1, "no notice line");
  for (size_t p = 0; p < source.pages.size(); ++p) CheckPlacement(file, source.pages[p], static_cast<int>(p) + 1);
  return source;
}

// A C++ string literal of UTF-8 text: bytes past ASCII as octal escapes, which cannot run on
// into the characters after them as hexadecimal ones would.
std::string CppStringLiteral(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Generate(const Source& source) {
  std::string out =
      "// Generated from assets/pages.txt by tools/pages; do not edit.\n"
      "#include \"assets/assets.h\"\n\n"
      "const uint8_t PageLines[PageLineCount][256] = {\n";
  int number = 1;
  for (const Page& page : source.pages) {
    for (const Line& line : page.lines) {
      unsigned char bytes[256] = {};
      bytes[0] = static_cast<unsigned char>(line.text.size());
      for (size_t i = 0; i < line.text.size(); ++i) bytes[i + 1] = static_cast<unsigned char>(line.text[i]);
      // The text sits in a comment too, for whoever reads this file; */ cannot occur in it.
      out += "  // " + std::to_string(number++) + ": |" + line.text + "|\n  {";
      out += toolkit::ByteArrayBody(bytes, line.text.size() + 1);
      out += "  },\n";
    }
  }
  out += "};\n\nconst PageValues PageTableValues[PageCount] = {\n";
  for (const Page& page : source.pages) {
    out += "  {" + std::to_string(page.lineCount) + ", " + std::to_string(page.centreX) + ", " +
           std::to_string(page.centred ? 0 : page.topY) + ", " + std::to_string(page.centred ? 1 : 0) + ", " +
           std::to_string(page.dots) + ", " + std::to_string(page.hold) + "},\n";
  }
  out += "};\n\nconst char NoticeLine[29] = " + CppStringLiteral(source.notice) + ";\n";
  return out;
}

// What a glyph of the page font stands for, as a reader would write it: two backquotes are a
// quotation mark, one an apostrophe, and the semicolon is drawn as a smiling face.
std::string Readable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`' && i + 1 < text.size() && text[i + 1] == '`') {
      out += '"';
      ++i;
    } else if (text[i] == '`') {
      out += '\'';
    } else if (text[i] == ';') {
      out += "\xE2\x98\xBA";  // U+263A WHITE SMILING FACE
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string GenerateCaptions(const Source& source) {
  std::string out =
      "// Generated from assets/pages.txt by tools/pages; do not edit.\n"
      "#include \"host/common/text/page_captions.h\"\n\n"
      "const char* const PageCaptions[PageCaptionCount] = {\n";
  for (const Page& page : source.pages) {
    std::string text;
    for (size_t i = 0; i < page.lines.size(); ++i) {
      if (i > 0) text += '\n';
      std::string line = Readable(page.lines[i].text);
      while (!line.empty() && line.back() == ' ') line.pop_back();  // what cannot be seen
      text += line;
    }
    out += "  " + CppStringLiteral(text) + ",\n";
  }
  out += "};\n";
  return out;
}

void Report(const Source& source) {
  int number = 1;
  std::printf("line page  len width  left right  top  text\n");
  for (size_t p = 0; p < source.pages.size(); ++p) {
    const Page& page = source.pages[p];
    for (size_t i = 0; i < page.lines.size(); ++i) {
      const Line& line = page.lines[i];
      const int left = page.centreX - ((line.width & 0xFF) >> 1);
      std::printf("%4d %4zu %4zu %5d %5d %5d %4d  |%s|\n", number++, p + 1, line.text.size(), line.width, left,
                  left + line.width + kShadowRight, page.topY + kLinePitch * static_cast<int>(i), line.text.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--report") {
    toolkit::FontMetrics metrics = ReadMetrics(argv[3]);
    Report(ReadPages(argv[2], metrics));
    return 0;
  }
  if (argc == 5 && std::string(argv[1]) == "--captions") {
    toolkit::FontMetrics metrics = ReadMetrics(argv[3]);
    toolkit::WriteFileIfChanged(argv[4], GenerateCaptions(ReadPages(argv[2], metrics)));
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <pages.txt> <font_metrics.txt> <page_tables.cpp>\n"
                         "       %s --captions <pages.txt> <font_metrics.txt> <page_captions.cpp>\n"
                         "       %s --report <pages.txt> <font_metrics.txt>\n", argv[0], argv[0], argv[0]);
    return 2;
  }
  toolkit::FontMetrics metrics = ReadMetrics(argv[2]);
  Source source = ReadPages(argv[1], metrics);
  toolkit::WriteFileIfChanged(argv[3], Generate(source));
  return 0;
}
