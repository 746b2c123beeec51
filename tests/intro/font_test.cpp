// The built-in font: the table's shape, its colours, the alphabet and the advances that the
// page renderer's centring depends on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/assets.h"

namespace {

// The colour at column c, row r of glyph g (1-based), as the renderer reads it.
uint8_t GlyphPixel(int g, int c, int r) { return FontGlyphs[(g - 1) * GlyphCellBytes + c * 9 + r]; }

// Glyph 57 is held only in its first eight columns, and the table ends there.
int StoredColumns(int g) { return g == GlyphCount ? 8 : 10; }

int GlyphOf(char c) {
  const char* at = std::strchr(FontAlphabet, c);
  return at && c != '\0' ? static_cast<int>(at - FontAlphabet) + 1 : 0;
}

int LineAdvance(const std::string& line) {
  int total = 0;
  for (char c : line) total += GlyphWidths[GlyphOf(c) - 1];
  return total;
}

TEST(FontTable, SizesMatchTheGlyphLayout) {
  EXPECT_EQ(sizeof FontGlyphs, 56u * 90u + 8u * 9u);
  EXPECT_EQ(sizeof GlyphWidths, 57u);
  EXPECT_EQ(std::strlen(FontAlphabet), 57u);
}

TEST(FontTable, UsesOnlyTransparentOutlineAndFill) {
  for (int i = 0; i < FontGlyphsBytes; ++i) {
    const uint8_t v = FontGlyphs[i];
    EXPECT_TRUE(v == 6 || v == 19 || v == 20) << "byte " << i << " is " << int(v);
  }
}

TEST(FontAlphabet, GivesEachCharacterItsGlyphNumber) {
  struct Case {
    char Character;
    int Glyph;
  };
  const Case cases[] = {{'A', 1}, {'Z', 26}, {' ', 27}, {'1', 28}, {'0', 37},  {'!', 38},
                        {'`', 50}, {'.', 51}, {'\\', 55}, {';', 56}, {'"', 57}};
  for (const Case& c : cases) EXPECT_EQ(GlyphOf(c.Character), c.Glyph) << c.Character;
}

TEST(FontAlphabet, HoldsNoLowerCaseAndNoRepeats) {
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_EQ(GlyphOf(c), 0) << c;
  for (int i = 0; i < GlyphCount; ++i)
    EXPECT_EQ(GlyphOf(FontAlphabet[i]), i + 1) << "character " << FontAlphabet[i] << " repeats";
}

TEST(GlyphWidths, AdvanceTheLinesAsListed) {
  struct Case {
    const char* Line;
    int Advance;
  };
  const Case cases[] = {{"WIT", 20}, {"A", 7}, {" ", 5}, {"`", 2}, {"KALMO", 6 + 7 + 7 + 7 + 7}};
  for (const Case& c : cases) EXPECT_EQ(LineAdvance(c.Line), c.Advance) << c.Line;
  for (int g = 1; g <= GlyphCount; ++g) {
    EXPECT_GE(GlyphWidths[g - 1], 2) << "glyph " << g;
    EXPECT_LE(GlyphWidths[g - 1], 9) << "glyph " << g;
  }
}

struct Extent {
  int Left = 10, Right = -1, Top = 9, Bottom = -1;
};

Extent InkOf(int g) {
  Extent e;
  for (int c = 0; c < StoredColumns(g); ++c)
    for (int r = 0; r < 9; ++r)
      if (GlyphPixel(g, c, r) != 6) {
        e.Left = std::min(e.Left, c);
        e.Right = std::max(e.Right, c);
        e.Top = std::min(e.Top, r);
        e.Bottom = std::max(e.Bottom, r);
      }
  return e;
}

TEST(FontGlyphs, SpaceDrawsNothing) { EXPECT_EQ(InkOf(27).Right, -1); }

TEST(FontGlyphs, AIsInkedAcrossColumnsZeroToSevenAndAllRows) {
  const Extent a = InkOf(1);
  EXPECT_EQ(a.Left, 0);
  EXPECT_EQ(a.Right, 7);
  EXPECT_EQ(a.Top, 0);
  EXPECT_EQ(a.Bottom, 8);
}

TEST(FontGlyphs, InkStaysWithinTheAdvance) {
  for (int g = 1; g <= GlyphCount; ++g)
    EXPECT_LE(InkOf(g).Right, GlyphWidths[g - 1]) << "glyph " << g << " " << FontAlphabet[g - 1];
}

// Every glyph but the space is drawn, and its fill never touches a transparent pixel or the
// cell's edge: the outline closes it in on all four sides.
TEST(FontGlyphs, EveryFillPixelIsOutlined) {
  for (int g = 1; g <= GlyphCount; ++g) {
    if (g == 27) continue;
    int fill = 0;
    for (int c = 0; c < StoredColumns(g); ++c)
      for (int r = 0; r < 9; ++r) {
        if (GlyphPixel(g, c, r) != 20) continue;
        ++fill;
        const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
          const int nc = c + dc[k], nr = r + dr[k];
          const bool inCell = nc >= 0 && nc < StoredColumns(g) && nr >= 0 && nr < 9;
          EXPECT_TRUE(inCell && GlyphPixel(g, nc, nr) != 6)
              << "glyph " << g << " fill at column " << c << ", row " << r << " is not outlined";
        }
      }
    EXPECT_GT(fill, 0) << "glyph " << g << " has no fill";
  }
}

}  // namespace
