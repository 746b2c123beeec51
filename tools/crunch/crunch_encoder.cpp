#include "tools/crunch/crunch_encoder.h"

#include <cstdio>
#include <map>

#include "formats/cp437.h"
#include "tools/common/diagnostics.h"
#include "tools/common/line_scanner.h"

namespace crunch {

namespace {

constexpr uint8_t NextLine = 24;
constexpr uint8_t SpaceRun = 25;
constexpr uint8_t CharacterRun = 26;
constexpr uint8_t BlinkToggle = 27;

// Source rows and columns the screen may use: the credits stay clear of the bottom rows and
// of the last column, where a DOS prompt or a line wrap would spoil them.
constexpr int SourceRows = 21;
constexpr int SourceColumns = 79;

int RowLength(const Screen& screen, int row) {
  int length = Columns;
  while (length > 0) {
    int at = 2 * (Columns * row + length - 1);
    if (!IsBlankCell(screen[at], screen[at + 1])) break;
    --length;
  }
  return length;
}

// The attribute bits a cell's looks depend on.
uint8_t SignificantBits(uint8_t character) { return character == 0x20 ? 0x70 : 0xFF; }

void PutCells(std::vector<uint8_t>& out, uint8_t character, int count) {
  while (count > 0) {
    int chunk = count > 256 ? 256 : count;
    count -= chunk;
    if (character < 32 || (character == 0x20 ? chunk >= 3 : chunk >= 4)) {
      out.push_back(character == 0x20 ? SpaceRun : CharacterRun);
      out.push_back(static_cast<uint8_t>(chunk - 1));
      if (character != 0x20) out.push_back(character);
    } else {
      out.insert(out.end(), static_cast<size_t>(chunk), character);
    }
  }
}

}  // namespace

Screen BlankScreen() {
  Screen screen;
  for (int cell = 0; cell < Columns * Rows; ++cell) {
    screen[2 * cell] = BlankCharacter;
    screen[2 * cell + 1] = BlankAttribute;
  }
  return screen;
}

bool CellsLookAlike(uint8_t character1, uint8_t attribute1, uint8_t character2,
                    uint8_t attribute2) {
  if (character1 != character2) return false;
  uint8_t mask = SignificantBits(character1);
  return (attribute1 & mask) == (attribute2 & mask);
}

int FirstVisibleDifference(const Screen& expected, const Screen& actual) {
  for (int cell = 0; cell < Columns * Rows; ++cell) {
    if (!CellsLookAlike(expected[2 * cell], expected[2 * cell + 1], actual[2 * cell],
                        actual[2 * cell + 1]))
      return cell;
  }
  return -1;
}

bool IsBlankCell(uint8_t character, uint8_t attribute) {
  return CellsLookAlike(character, attribute, BlankCharacter, BlankAttribute);
}

std::vector<uint8_t> Encode(const Screen& screen) {
  int lastRow = -1;
  for (int row = 0; row < Rows; ++row)
    if (RowLength(screen, row) > 0) lastRow = row;

  std::vector<uint8_t> out;
  uint8_t attribute = 0;  // what the decoder starts with
  for (int row = 0; row <= lastRow; ++row) {
    if (row > 0) out.push_back(NextLine);
    int length = RowLength(screen, row);
    int column = 0;
    while (column < length) {
      int at = 2 * (Columns * row + column);
      uint8_t character = screen[at];
      uint8_t wanted = screen[at + 1];
      uint8_t mask = SignificantBits(character);
      int end = column + 1;
      while (end < length && screen[2 * (Columns * row + end)] == character &&
             ((screen[2 * (Columns * row + end) + 1] ^ wanted) & mask) == 0)
        ++end;

      // Colour codes only for what this cell shows, so a space never pays for a foreground.
      if ((attribute ^ wanted) & 0x70) {
        out.push_back(static_cast<uint8_t>(16 + ((wanted >> 4) & 7)));
        attribute = static_cast<uint8_t>((attribute & 0x8F) | (wanted & 0x70));
      }
      if ((mask & 0x0F) && ((attribute ^ wanted) & 0x0F)) {
        out.push_back(static_cast<uint8_t>(wanted & 0x0F));
        attribute = static_cast<uint8_t>((attribute & 0xF0) | (wanted & 0x0F));
      }
      if ((mask & 0x80) && ((attribute ^ wanted) & 0x80)) {
        out.push_back(BlinkToggle);
        attribute ^= 0x80;
      }

      int count = end - column;
      bool streamEnd = row == lastRow && end == length;
      if (streamEnd && character >= 32) {
        // The very last cell goes out as a literal, so the stream cannot end inside a run.
        PutCells(out, character, count - 1);
        out.push_back(character);
      } else {
        PutCells(out, character, count);
      }
      column = end;
    }
  }
  return out;
}

StreamFigures MeasureStream(const std::vector<uint8_t>& stream) {
  StreamFigures figures;
  uint8_t attribute = 0;
  size_t at = 0;
  while (at < stream.size()) {
    uint8_t code = stream[at++];
    figures.EndsOnLiteral = code >= 32;
    if (code >= 32) {
      ++figures.Literals;
      ++figures.CellsWritten;
    } else if (code <= 15) {
      ++figures.ForegroundCodes;
      attribute = static_cast<uint8_t>((attribute & 0xF0) | code);
    } else if (code <= 23) {
      ++figures.BackgroundCodes;
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((code - 16) << 4));
    } else if (code == NextLine) {
      ++figures.LineAdvances;
    } else if (code == SpaceRun || code == CharacterRun) {
      size_t needed = code == SpaceRun ? 1 : 2;
      if (stream.size() - at < needed) {
        figures.Truncated = true;
        break;
      }
      int cells = stream[at] + 1;
      at += needed;
      (code == SpaceRun ? figures.SpaceRuns : figures.CharacterRuns) += 1;
      figures.CellsWritten += cells;
      if (figures.ShortestRun == 0 || cells < figures.ShortestRun) figures.ShortestRun = cells;
      if (cells > figures.LongestRun) figures.LongestRun = cells;
    } else if (code == BlinkToggle) {
      ++figures.BlinkToggles;
      attribute ^= 0x80;
    } else {
      ++figures.IgnoredCodes;
    }
  }
  figures.FinalAttribute = attribute;
  return figures;
}

int Cp437FromUnicode(char32_t codePoint) {
  static const std::map<char32_t, int> reverse = [] {
    std::map<char32_t, int> table;
    for (int byte = 1; byte < 256; ++byte) table[formats::Cp437ToUnicode[byte]] = byte;
    return table;
  }();
  auto found = reverse.find(codePoint);
  return found == reverse.end() ? -1 : found->second;
}

char32_t UnicodeFromCp437(uint8_t byte) { return formats::Cp437ToUnicode[byte]; }

namespace {

struct SourceRow {
  int Line = 0;
  std::vector<char32_t> Cells;
};

// Decodes one line of UTF-8; a broken sequence fails at its column.
std::vector<char32_t> DecodeUtf8(const std::string& line, const std::string& fileName,
                                 int lineNumber) {
  std::vector<char32_t> points;
  size_t at = 0;
  while (at < line.size()) {
    int column = static_cast<int>(points.size()) + 1;
    unsigned char lead = static_cast<unsigned char>(line[at]);
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || at + static_cast<size_t>(extra) >= line.size())
      toolkit::Fail(fileName, lineNumber, column, "the text is not valid UTF-8");
    char32_t point = extra == 0 ? lead : (lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(line[at + k]);
      if ((next & 0xC0) != 0x80)
        toolkit::Fail(fileName, lineNumber, column, "the text is not valid UTF-8");
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr char32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      toolkit::Fail(fileName, lineNumber, column, "the text is not valid UTF-8");
    points.push_back(point);
    at += static_cast<size_t>(extra) + 1;
  }
  return points;
}

std::string CodePointName(char32_t point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(point));
  return name;
}

// Column in the source line of cell k of a row line ("NN|" comes first).
int CellColumn(size_t cell) { return static_cast<int>(cell) + 4; }

}  // namespace

Screen ParseSource(const std::string& text, const std::string& fileName) {
  enum Section { None, Text, Foreground, Background };
  std::map<int, SourceRow> rows[4];
  bool seen[4] = {false, false, false, false};
  Section section = None;

  const std::vector<toolkit::SourceLine> lines = toolkit::SplitLines(text);
  const int lineCount = static_cast<int>(lines.size());
  for (const toolkit::SourceLine& entry : lines) {
    const int lineNumber = entry.Number;
    const std::string& line = entry.Text;
    if (line.empty() || line[0] == '#') continue;

    if (line[0] == '[') {
      Section named = line == "[text]" ? Text : line == "[foreground]" ? Foreground
                    : line == "[background]" ? Background : None;
      if (named == None)
        toolkit::Fail(fileName, lineNumber, 1,
                      "unknown section \"" + line + "\" (expected [text], [foreground] or [background])");
      if (seen[named]) toolkit::Fail(fileName, lineNumber, 1, "section " + line + " appears twice");
      seen[named] = true;
      section = named;
      continue;
    }
    if (section == None)
      toolkit::Fail(fileName, lineNumber, 1, "a row before the first section header");

    std::vector<char32_t> points = DecodeUtf8(line, fileName, lineNumber);
    if (points.size() < 4 || points[0] < '0' || points[0] > '9' || points[1] < '0' ||
        points[1] > '9' || points[2] != '|' || points.back() != '|')
      toolkit::Fail(fileName, lineNumber, 1, "expected a row line of the form NN|cells|");
    int row = static_cast<int>((points[0] - '0') * 10 + (points[1] - '0'));
    if (row < 1 || row > SourceRows)
      toolkit::Fail(fileName, lineNumber, 1,
                    "row " + std::to_string(row) + " is outside rows 1-21");
    if (!rows[section].empty() && rows[section].rbegin()->first >= row)
      toolkit::Fail(fileName, lineNumber, 1,
                    "row " + std::to_string(row) + " does not follow the row before it");
    SourceRow& source = rows[section][row];
    source.Line = lineNumber;
    source.Cells.assign(points.begin() + 3, points.end() - 1);
    if (source.Cells.size() > static_cast<size_t>(SourceColumns))
      toolkit::Fail(fileName, lineNumber, CellColumn(SourceColumns),
                    "the row is longer than 79 columns");
  }

  static const char* const sectionNames[4] = {"", "[text]", "[foreground]", "[background]"};
  for (int named = Text; named <= Background; ++named)
    if (!seen[named])
      toolkit::Fail(fileName, lineCount < 1 ? 1 : lineCount, 1,  // an empty file: line 1
                    std::string("the section ") + sectionNames[named] + " is missing");

  Screen screen = BlankScreen();
  int lastLine = 0, lastColumn = 0;
  uint8_t lastCharacter = BlankCharacter;
  for (const auto& [row, source] : rows[Text]) {
    for (int map = Foreground; map <= Background; ++map) {
      auto found = rows[map].find(row);
      if (found == rows[map].end())
        toolkit::Fail(fileName, source.Line, 1,
                      "the colour map " + std::string(sectionNames[map]) + " has no row " +
                          std::to_string(row));
      if (found->second.Cells.size() != source.Cells.size())
        toolkit::Fail(fileName, found->second.Line, 1,
                      "the colour map row has " + std::to_string(found->second.Cells.size()) +
                          " cells, its text row " + std::to_string(source.Cells.size()));
    }
    const SourceRow& foreground = rows[Foreground][row];
    const SourceRow& background = rows[Background][row];
    for (size_t cell = 0; cell < source.Cells.size(); ++cell) {
      int code = Cp437FromUnicode(source.Cells[cell]);
      if (code < 0)
        toolkit::Fail(fileName, source.Line, CellColumn(cell),
                      "the character " + CodePointName(source.Cells[cell]) +
                          " has no code page 437 code");
      char32_t ink = foreground.Cells[cell];
      int foregroundColour;
      if (ink >= '0' && ink <= '9') foregroundColour = static_cast<int>(ink - '0');
      else if (ink >= 'A' && ink <= 'F') foregroundColour = static_cast<int>(ink - 'A' + 10);
      else if (ink >= 'a' && ink <= 'f') foregroundColour = static_cast<int>(ink - 'a' + 10);
      else if (ink == '.') foregroundColour = -1;
      else
        toolkit::Fail(fileName, foreground.Line, CellColumn(cell),
                      "foreground colour code " + CodePointName(ink) + " is out of range (0-F, or . under a space)");
      if ((foregroundColour < 0) != (code == 0x20))
        toolkit::Fail(fileName, foreground.Line, CellColumn(cell),
                      code == 0x20 ? "the colour map does not match the text: a space takes \".\""
                                   : "the colour map does not match the text: \".\" under a character");
      char32_t paper = background.Cells[cell];
      int backgroundColour;
      if (paper >= '0' && paper <= '7') backgroundColour = static_cast<int>(paper - '0');
      else if (paper == '.') backgroundColour = 0;
      else
        toolkit::Fail(fileName, background.Line, CellColumn(cell),
                      "background colour code " + CodePointName(paper) + " is out of range (0-7, or . for 0)");

      int at = 2 * (Columns * (row - 1) + static_cast<int>(cell));
      screen[at] = static_cast<uint8_t>(code);
      // A space keeps the blank screen's grey ink: it shows none, and the encoder ignores it.
      screen[at + 1] = static_cast<uint8_t>((backgroundColour << 4) |
                                            (foregroundColour < 0 ? BlankAttribute : foregroundColour));
      if (!IsBlankCell(screen[at], screen[at + 1])) {
        lastLine = source.Line;
        lastColumn = CellColumn(cell);
        lastCharacter = screen[at];
      }
    }
  }
  for (int map = Foreground; map <= Background; ++map)
    for (const auto& [row, source] : rows[map])
      if (rows[Text].find(row) == rows[Text].end())
        toolkit::Fail(fileName, source.Line, 1,
                      "row " + std::to_string(row) + " of the colour map has no text row");
  if (lastCharacter < 32)
    toolkit::Fail(fileName, lastLine, lastColumn,
                  "the screen's last cell must be a character from 20h up, so that the stream ends on a literal");
  return screen;
}

std::string TableSource(const std::vector<uint8_t>& stream, const std::string& sourceName) {
  std::string out = "// Generated by the crunch tool from " + sourceName + ". Do not edit.\n";
  out += "#include \"assets/assets.h\"\n\n";
  out += "const uint8_t CreditsScreen[" + std::to_string(stream.size()) + "] = {";
  out += toolkit::ByteArrayBody(stream.data(), stream.size());
  out += "};\n";
  out += "const uint16_t CreditsScreenLength = " + std::to_string(stream.size()) + ";\n";
  return out;
}

}  // namespace crunch
