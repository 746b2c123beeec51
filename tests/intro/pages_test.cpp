// The built-in page table, the 76 page lines and the start-up notice as the intro links them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "assets/assets.h"
#include "tools/common/diagnostics.h"
#include "tools/common/font_metrics.h"

namespace {

// The font's advances, read from the metrics source by the tools' one reader, so that these
// tests measure the lines independently of the page compiler's own measuring.
std::map<char, int> FontAdvances() {
  const std::string path = std::string(ROVURUVA_SOURCE_DIR) + "/assets/font_metrics.txt";
  std::map<char, int> advances;
  for (const toolkit::FontGlyphMetrics& glyph : toolkit::ReadFontMetrics(path, toolkit::ReadFile(path)).Glyphs)
    advances[glyph.Character] = glyph.Advance;
  return advances;
}

// The first byte of an entry is its length and the characters follow it, so no terminator is
// looked for and an empty line gives an empty string. A number below 1 or above PageLineCount
// would read outside the table.
std::string LineText(int number) {  // line numbers count from 1
  const uint8_t* entry = PageLines[number - 1];
  return std::string(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

// Adds the advance of each character, the last one included, so the result is where a next glyph
// would start. The 1000 for a missing glyph is far above the widest listed line, 157 pixels, so
// such a line fails the width checks instead of passing as too narrow.
int LineWidth(const std::string& text, const std::map<char, int>& advances) {
  int width = 0;
  for (char c : text) {
    auto it = advances.find(c);
    width += it == advances.end() ? 1000 : it->second;  // an unknown character can never fit
  }
  return width;
}

// For a centred page topY holds the row the page is drawn at, while the built-in record keeps 0
// there; the table test checks both sides of that difference.
struct ExpectedPage {
  uint8_t lineCount;
  int16_t centreX;
  int16_t topY;  // as drawn: the computed value for centred pages
  bool centred;
  uint8_t dots;
  uint8_t hold;
};

const ExpectedPage kPages[PageCount] = {
    {1, 280, 177, false, 0, 20},  {1, 225, 30, false, 0, 40},   {1, 205, 150, false, 0, 50},
    {6, 230, 55, true, 1, 160},   {1, 205, 12, false, 0, 120},  {1, 260, 177, false, 0, 20},
    {8, 230, 40, true, 1, 250},   {1, 270, 12, false, 0, 50},   {1, 230, 93, false, 0, 50},
    {1, 190, 177, false, 0, 50},  {7, 230, 48, true, 1, 255},   {4, 230, 70, true, 0, 120},
    {1, 230, 93, false, 0, 50},   {1, 230, 93, false, 0, 50},   {7, 230, 48, true, 1, 255},
    {1, 230, 40, false, 0, 40},   {1, 230, 147, false, 0, 50},  {1, 230, 93, false, 0, 100},
    {3, 230, 150, false, 0, 150}, {7, 230, 48, true, 1, 255},   {3, 230, 78, true, 0, 100},
    {1, 230, 130, false, 0, 50},  {6, 230, 55, true, 1, 140},   {1, 195, 73, false, 0, 50},
    {1, 240, 113, false, 0, 50},  {4, 230, 70, true, 1, 180},   {1, 215, 177, false, 0, 50},
    {1, 250, 12, false, 0, 50},   {1, 230, 93, false, 0, 50},   {2, 230, 85, true, 1, 0},
};

// Length and width in pixels of every line, in line order.
const struct {
  // Counts characters, spaces included, and so matches the length byte of the entry.
  int length;
  int width;
} kLines[PageLineCount] = {
    {4, 23},   {13, 85},  {15, 91},  {19, 117}, {19, 118}, {23, 152}, {19, 107}, {0, 0},    {23, 137},
    {20, 111}, {12, 80},  {22, 129}, {19, 110}, {0, 0},    {11, 67},  {19, 103}, {0, 0},    {28, 157},
    {22, 135}, {10, 54},  {19, 112}, {10, 62},  {21, 135}, {21, 129}, {0, 0},    {14, 81},  {14, 85},
    {0, 0},    {17, 110}, {22, 120}, {25, 154}, {0, 0},    {19, 108}, {13, 80},  {15, 89},  {23, 137},
    {22, 140}, {21, 128}, {0, 0},    {25, 150}, {24, 142}, {21, 124}, {5, 32},   {17, 94},  {11, 65},
    {22, 128}, {19, 113}, {20, 116}, {17, 98},  {21, 125}, {21, 122}, {23, 134}, {25, 147}, {0, 0},
    {18, 109}, {23, 136}, {23, 147}, {14, 81},  {18, 105}, {23, 127}, {13, 79},  {16, 98},  {12, 74},
    {20, 121}, {21, 123}, {10, 67},  {21, 124}, {18, 109}, {0, 0},    {20, 118}, {10, 65},  {19, 114},
    {16, 96},  {16, 92},  {26, 146}, {19, 122},
};

// What start-up writes for a centred page: the block of n lines centred on row 100.
int DrawnTopY(const PageValues& page) {
  // Lines are 15 rows apart. Six lines make 90 rows, half is 45, and the top is 55; seven make
  // 105, the shift drops the half row to give 52, and the top is 48.
  return page.CentredTopY ? 100 - ((15 * page.LineCount) >> 1) : page.TopY;
}

TEST(PageTable, RecordsAreTheBuiltInOnes) {
  for (int p = 0; p < PageCount; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const PageValues& actual = PageTableValues[p];
    const ExpectedPage& expected = kPages[p];
    EXPECT_EQ(actual.LineCount, expected.lineCount);
    EXPECT_EQ(actual.CentreX, expected.centreX);
    EXPECT_EQ(actual.CentredTopY, expected.centred ? 1 : 0);
    // A centred page leaves TopY for start-up to work out.
    EXPECT_EQ(actual.TopY, expected.centred ? 0 : expected.topY);
    // Ties the centring formula to the row listed for the page. For a page that is not centred it
    // only repeats the TopY check.
    EXPECT_EQ(DrawnTopY(actual), expected.topY);
    EXPECT_EQ(actual.DotsFlag, expected.dots);
    EXPECT_EQ(actual.Hold, expected.hold);
  }
}

TEST(PageTable, LineCountsCoverAllLinesAndPageThirtyEndsOnTheLast) {
  int first = 1;
  for (int p = 0; p < PageCount - 1; ++p) first += PageTableValues[p].LineCount;
  EXPECT_EQ(first, 75);
  EXPECT_EQ(first + PageTableValues[PageCount - 1].LineCount - 1, PageLineCount);
}

TEST(PageLines, LengthAndWidthOfEveryLine) {
  const std::map<char, int> advances = FontAdvances();
  // Stops here if the metrics are incomplete, since each missing glyph would add 1000 to the
  // widths below. Two glyphs given for the same character also show up, because the map keeps one
  // entry for both.
  ASSERT_EQ(advances.size(), static_cast<size_t>(GlyphCount));
  for (int n = 1; n <= PageLineCount; ++n) {
    const std::string text = LineText(n);
    SCOPED_TRACE("line " + std::to_string(n) + " |" + text + "|");
    EXPECT_EQ(static_cast<int>(text.size()), kLines[n - 1].length);
    EXPECT_EQ(LineWidth(text, advances), kLines[n - 1].width);
  }
}

TEST(PageLines, BytesPastTheLengthAreZero) {
  for (int n = 1; n <= PageLineCount; ++n) {
    const uint8_t* entry = PageLines[n - 1];
    // An entry is 256 bytes: the length byte and room for 255 characters. The index is an int, so
    // a full line would start the loop at 256 and check nothing instead of wrapping to 0.
    for (int i = entry[0] + 1; i < 256; ++i) {
      ASSERT_EQ(entry[i], 0) << "line " << n << " byte " << i;
    }
  }
}

TEST(PageLines, EmptyLinesSeparateParagraphsWhereTheTableHasThem) {
  const int kEmpty[] = {8, 14, 17, 25, 28, 32, 39, 54, 69};
  for (int n = 1; n <= PageLineCount; ++n) {
    const bool shouldBeEmpty = std::find(std::begin(kEmpty), std::end(kEmpty), n) != std::end(kEmpty);
    EXPECT_EQ(PageLines[n - 1][0] == 0, shouldBeEmpty) << "line " << n;
  }
}

TEST(PageLines, OnlyCapitalsDigitsAndTheAllowedSigns) {
  const std::string allowed = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!()+,-.:;?@`";
  for (int n = 1; n <= PageLineCount; ++n) {
    const std::string text = LineText(n);
    for (size_t i = 0; i < text.size(); ++i) {
      // The cast to unsigned char keeps a byte above 0x7F from printing as a negative number
      // widened with leading F digits.
      EXPECT_NE(allowed.find(text[i]), std::string::npos)
          << "line " << n << " column " << i + 1 << " holds 0x" << std::hex << int(static_cast<unsigned char>(text[i]));
    }
  }
}

TEST(PageLines, ExactlyOneLineEndsWithASpace) {
  int endingWithSpace = 0;
  int longest = 0;
  for (int n = 1; n <= PageLineCount; ++n) {
    const std::string text = LineText(n);
    // The empty check must come first, because back() and front() are undefined on an empty
    // string. A trailing space still counts towards the width, so it shifts a centred line to the
    // left.
    if (!text.empty() && text.back() == ' ') ++endingWithSpace;
    if (!text.empty()) {
      EXPECT_NE(text.front(), ' ') << "line " << n << " starts with a space";
    }
    longest = std::max(longest, static_cast<int>(text.size()));
  }
  EXPECT_EQ(endingWithSpace, 1);
  EXPECT_EQ(longest, 28);
}

// Every glyph and its shadow (4 right, 2 below a 9-row glyph) stays in columns 150-313 and
// rows 12-190, placed the way DrawPage places it.
TEST(PageLines, EveryPageStaysInsideThePanel) {
  const std::map<char, int> advances = FontAdvances();
  int line = 1;
  for (int p = 0; p < PageCount; ++p) {
    const PageValues& page = PageTableValues[p];
    const int top = DrawnTopY(page);
    // The line counter runs on from page to page, and it is advanced in the loop header so that
    // the continue for an empty line still counts it. An empty line also keeps its 15 rows through
    // i.
    for (int i = 0; i < page.LineCount; ++i, ++line) {
      const std::string text = LineText(line);
      if (text.empty()) continue;
      SCOPED_TRACE("page " + std::to_string(p + 1) + " line " + std::to_string(line));
      const int width = LineWidth(text, advances);
      ASSERT_LE(width, 255);
      const int left = page.CentreX - (width >> 1);
      // The third line of page 19 starts on row 150 + 30 = 180, and its shadow ends on 190, the
      // last row allowed.
      const int row = top + 15 * i;
      EXPECT_GE(left, 150);
      EXPECT_LE(left + width + 4, 313);
      EXPECT_GE(row, 12);
      EXPECT_LE(row + 10, 190);
    }
  }
  // Shows that the pages together used up the lines, with none left over and none read past the
  // end.
  EXPECT_EQ(line, PageLineCount + 1);
}

TEST(NoticeLine, NamesTheMakersTheIntroAndTheYear) {
  // The notice is a zero-terminated string, unlike the page lines with their length byte, so
  // strlen applies to it.
  EXPECT_EQ(std::strlen(NoticeLine), 28u);
  EXPECT_STREQ(NoticeLine, "KALMO presents ROVURUVA 1994");
}

}  // namespace
