// The credits screen's build-time side: reads the text-screen source (see assets/credits.txt
// for its format), packs a screen into the crunched stream the intro's Uncrunch decodes, and
// takes a stream apart again to count what is in it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace crunch {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int ScreenBytes = Columns * Rows * 2;
// What the mode set leaves in every cell: a space, light grey on black.
constexpr uint8_t BlankCharacter = 0x20;
constexpr uint8_t BlankAttribute = 0x07;

// A text screen laid out as in text memory: character, attribute, row after row.
using Screen = std::array<uint8_t, ScreenBytes>;
Screen BlankScreen();

// A space has no ink: only its background (and blink, which shows nothing on it) can be
// seen, so two spaces look alike when their backgrounds match. Other cells must match exactly.
bool CellsLookAlike(uint8_t character1, uint8_t attribute1, uint8_t character2,
                    uint8_t attribute2);
// Index of the first cell (0..1999) where the screens look different, or -1.
int FirstVisibleDifference(const Screen& expected, const Screen& actual);

// A cell that looks like the blank screen: a space on black.
bool IsBlankCell(uint8_t character, uint8_t attribute);

// Packs the screen into a stream decoded from the top-left cell onto a blank screen. Rows are
// joined by line advances and their trailing blanks left out; colour codes only where a cell
// needs another colour; a run wherever it is shorter than literals; a character below 32
// only ever inside a run. The stream ends with the last cell of the last non-blank row, as a
// literal whenever that cell's character is 32 or above.
std::vector<uint8_t> Encode(const Screen& screen);

// What a stream consists of, counted token by token as the decoder reads it.
struct StreamFigures {
  int Literals = 0;
  int ForegroundCodes = 0;
  int BackgroundCodes = 0;
  int BlinkToggles = 0;
  int LineAdvances = 0;
  int IgnoredCodes = 0;
  int SpaceRuns = 0;
  int CharacterRuns = 0;
  int ShortestRun = 0;  // cells; 0 when there are no runs
  int LongestRun = 0;
  int CellsWritten = 0;
  uint8_t FinalAttribute = 0;
  bool EndsOnLiteral = false;
  bool Truncated = false;  // the last code's argument bytes are missing
};
StreamFigures MeasureStream(const std::vector<uint8_t>& stream);

// The code page 437 byte of a Unicode code point, or -1 when it has none.
int Cp437FromUnicode(char32_t codePoint);
char32_t UnicodeFromCp437(uint8_t byte);

// Reads the text-screen source; a damaged source stops the build through toolkit::Fail with
// the file, line and column of the fault. The result holds only rows 1-21, columns 1-79.
Screen ParseSource(const std::string& text, const std::string& fileName);

// The generated C++ file: CreditsScreen and CreditsScreenLength.
std::string TableSource(const std::vector<uint8_t>& stream, const std::string& sourceName);

}  // namespace crunch
