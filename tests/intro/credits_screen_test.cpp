// The built-in credits screen: the source encoded, kept inside its rows and columns, and
// laid out as the credits are.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "assets/assets.h"
#include "pc/pc.h"
#include "tests/crunch_fixtures.h"
#include "tools/common/diagnostics.h"
#include "tools/crunch/crunch_encoder.h"
#include "video/uncrunch.h"

namespace {

using namespace crunch_fixtures;

crunch::Screen CreditsFromSource() {
  const std::string path = std::string(ROVURUVA_SOURCE_DIR) + "/assets/credits.txt";
  return crunch::ParseSource(toolkit::ReadFile(path), path);
}

Bytes BuiltInCredits() { return Bytes(CreditsScreen, CreditsScreen + CreditsScreenLength); }

TEST(CreditsScreen, IsTheSourceEncodedAndDecodesBackToIt) {
  crunch::Screen source = CreditsFromSource();
  EXPECT_EQ(BuiltInCredits(), crunch::Encode(source));
  EXPECT_EQ(crunch::FirstVisibleDifference(source, Decode(BuiltInCredits())), -1);
}

TEST(CreditsScreen, StaysWithinRowsOneToTwentyOneAndColumnsOneToSeventyNine) {
  // Text memory as the mode set leaves it would hide cells written as blanks; a marker that
  // no written cell can carry (the credits never blink) shows every cell the stream reaches.
  std::fill(pc::TextMemory, pc::TextMemory + pc::TextBytes, 0xFF);
  Uncrunch(CreditsScreen, pc::TextMemory, CreditsScreenLength);
  crunch::StreamFigures figures = crunch::MeasureStream(BuiltInCredits());
  int filled = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      uint8_t attribute = pc::TextMemory[2 * CellAt(row, column) + 1];
      if (attribute == 0xFF) continue;
      ++filled;
      EXPECT_LE(row, 21) << "column " << column;
      EXPECT_LE(column, 79) << "row " << row;
      EXPECT_EQ(attribute & 0x80, 0) << "blinks at row " << row << ", column " << column;
    }
  EXPECT_EQ(filled, figures.CellsWritten);
  EXPECT_TRUE(figures.EndsOnLiteral);
  EXPECT_FALSE(figures.Truncated);
  EXPECT_EQ(figures.BlinkToggles, 0);
  EXPECT_EQ(figures.LineAdvances, 20);
}

std::string RowText(const crunch::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(screen[2 * CellAt(row, column)]);
  return text;
}

TEST(CreditsScreen, FollowsTheLayout) {
  crunch::Screen screen = Decode(BuiltInCredits());
  for (int row : {2, 3, 4, 7, 8, 10, 22, 23, 24, 25})
    EXPECT_EQ(RowText(screen, row), std::string(80, ' ')) << "row " << row;
  EXPECT_NE(RowText(screen, 1).find("KALMO presents ROVURUVA"), std::string::npos);
  EXPECT_NE(RowText(screen, 1).find("1994"), std::string::npos);
  for (const char* name : {"BRISK", "TOLVA"}) EXPECT_NE(RowText(screen, 5).find(name), std::string::npos);
  for (const char* name : {"MUSKRAT", "FENNEC"}) EXPECT_NE(RowText(screen, 6).find(name), std::string::npos);
  for (int row : {5, 6}) EXPECT_NE(RowText(screen, row).find("\xF9\xF9\xF9\xF9"), std::string::npos);
  EXPECT_NE(RowText(screen, 9).find("PAPERKIT.NFO"), std::string::npos);
  EXPECT_NE(RowText(screen, 21).find("P R O D U C T I O N S"), std::string::npos);
  // The logo rows are drawn in shades and blocks only.
  for (int row = 11; row <= 20; ++row) {
    std::string text = RowText(screen, row);
    bool drawn = false;
    for (char c : text) {
      uint8_t ch = static_cast<uint8_t>(c);
      EXPECT_TRUE(ch == 0x20 || (ch >= 0xB0 && ch <= 0xB2) || (ch >= 0xDB && ch <= 0xDF))
          << "row " << row << " holds " << int(ch);
      drawn |= ch != 0x20;
    }
    EXPECT_TRUE(drawn) << "row " << row;
  }
}

}  // namespace
