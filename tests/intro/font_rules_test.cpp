// Where the page renderer puts its pixels: each glyph's ink at its cell, its shadow four right
// and two down in colour 21 right after each ink pixel, advances by the glyph widths, spaces
// and characters the font lacks drawing nothing, lines centred on the half width rounded down
// and 15 rows apart. The expected screens are painted here from the font table alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/scene.h"
#include "control/page_cycle.h"
#include "effects/font_renderer.h"
#include "effects/presentation_state.h"
#include "tests/screen_watch.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

constexpr uint8_t Backdrop = 176;

using Screen = std::vector<uint8_t>;

// The glyph number of a character: its place in the alphabet, 0 when it has none.
int GlyphOf(char c) {
  const char* at = std::strchr(FontAlphabet, c);
  return at && c != '\0' ? static_cast<int>(at - FontAlphabet) + 1 : 0;
}

// Paints one glyph as the writes fall: for each column, each row, the ink, then its shadow.
void Paint(Screen& screen, char character, int x, int y) {
  const int g = GlyphOf(character);
  if (g == 0) return;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 9; ++r) {
      const int index = (g - 1) * 90 + 9 * c + r;
      if (index >= FontGlyphsBytes || FontGlyphs[index] == 6) continue;
      screen[320 * (y + r) + x + c] = FontGlyphs[index];
      screen[320 * (y + r + 2) + x + c + 4] = 21;
    }
}

struct Placed {
  char Character;
  int X;
};

std::vector<uint8_t> Counted(const std::string& text) {
  std::vector<uint8_t> s(256, 0);
  s[0] = static_cast<uint8_t>(text.size());
  std::memcpy(s.data() + 1, text.data(), text.size());
  return s;
}

Screen Drawn(const std::string& text, int16_t x, int16_t y) {
  Screen screen;
  RunOnMachine([&] {
    SetVideoMode(GraphicsVideoMode);
    Cls(ScreenSurface, Backdrop);
    DrawString(Counted(text).data(), x, y, ScreenSurface);
    screen.assign(ScreenSurface, ScreenSurface + 64000);
  });
  return screen;
}

void ExpectSame(const Screen& actual, const Screen& expected, const std::string& what) {
  for (int i = 0; i < 64000; ++i)
    ASSERT_EQ(actual[i], expected[i]) << what << ": pixel " << i % 320 << "," << i / 320;
}

TEST(GlyphPlacement, InkShadowAndAdvanceLandWhereTheTableSays) {
  // Where each glyph's cell begins, worked out by hand from the advances: W 9, I 3, T 8, A 7,
  // H 6, M 7, the space 5, the grave accent 2.
  const struct {
    const char* Text;
    int X, Y;
    std::vector<Placed> Cells;
  } cases[] = {
      {"A", 200, 50, {{'A', 200}}},
      {"WIT", 160, 100, {{'W', 160}, {'I', 169}, {'T', 172}}},
      {"AA", 150, 12, {{'A', 150}, {'A', 157}}},  // the second A covers the first one's last column
      {"A A", 180, 20, {{'A', 180}, {'A', 192}}},
      {"HMM.", 269, 177, {{'H', 269}, {'M', 275}, {'M', 282}, {'.', 289}}},
      {"`;`", 290, 150, {{'`', 290}, {';', 292}, {'`', 300}}},
      {"\"", 240, 80, {{'"', 240}}},  // held in part: only its stored columns draw
      {" ", 200, 60, {}},
      {"   ", 200, 60, {}},
      // A character the font lacks draws nothing and leaves a space's gap.
      {"AaA", 180, 20, {{'A', 180}, {'A', 192}}},
      {"a", 200, 60, {}},
  };
  for (const auto& c : cases) {
    Screen expected(64000, Backdrop);
    for (const Placed& p : c.Cells) Paint(expected, p.Character, p.X, c.Y);
    ExpectSame(Drawn(c.Text, static_cast<int16_t>(c.X), static_cast<int16_t>(c.Y)), expected, std::string("\"") + c.Text + "\"");
  }
}

TEST(GlyphPlacement, EachShadowIsWrittenBeforeTheNextInkSoInkAlwaysShows) {
  // In "AA" the first A's shadow reaches into the second A; every pixel the second A inks
  // must show its ink, and the first A's shadow shows only where nothing is inked.
  const Screen s = Drawn("AA", 200, 100);
  const int second = 207;
  int shadows = 0, checked = 0;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 9; ++r) {
      const uint8_t v = FontGlyphs[9 * c + r];
      if (v == 6) continue;
      ASSERT_EQ(s[320 * (100 + r) + second + c], v) << "second A, column " << c << ", row " << r;
      ++checked;
    }
  for (int i = 0; i < 64000; ++i) shadows += s[i] == 21;
  EXPECT_GT(checked, 20);
  EXPECT_GT(shadows, 10);
  // The shadow is offset by exactly (4, 2): the lowest shadow row is two below the lowest ink row.
  int inkBottom = -1, shadowBottom = -1, inkRight = -1, shadowRight = -1;
  for (int i = 0; i < 64000; ++i) {
    const int x = i % 320, y = i / 320;
    if (s[i] == 19 || s[i] == 20) inkBottom = std::max(inkBottom, y), inkRight = std::max(inkRight, x);
    if (s[i] == 21) shadowBottom = std::max(shadowBottom, y), shadowRight = std::max(shadowRight, x);
  }
  EXPECT_EQ(shadowBottom, inkBottom + 2);
  EXPECT_EQ(shadowRight, inkRight + 4);
}

// A page's lines drawn as the renderer's caller does, onto a backdrop.
Screen DrawnPage(uint8_t firstLine, uint8_t lineCount, int16_t centreX, int16_t topY) {
  Screen screen;
  RunOnMachine([&] {
    SetVideoMode(GraphicsVideoMode);
    Cls(ScreenSurface, Backdrop);
    FillPageTable();
    PageTable[1].LineCount = lineCount;
    PageFirstLine = firstLine;
    DrawPage(1, centreX, topY);
    screen.assign(ScreenSurface, ScreenSurface + 64000);
  });
  return screen;
}

void PaintLine(Screen& screen, const uint8_t* line, int x, int y) {
  for (int k = 1; k <= line[0]; ++k) {
    const char ch = static_cast<char>(line[k]);
    Paint(screen, ch, x, y);
    x += GlyphWidths[GlyphOf(ch) - 1];
  }
}

TEST(PageLayout, LinesStartAtTheCentreLessHalfTheirWidthRoundedDownAndSit15RowsApart) {
  // Widths summed by hand from the advances; an odd width leaves the extra pixel on the right.
  const struct {
    uint8_t First, Count;
    int16_t CentreX, TopY;
    std::vector<int> Widths, StartX, Y;
  } cases[] = {
      {1, 1, 280, 177, {23}, {269}, {177}},                 // "HMM."
      {2, 1, 225, 30, {85}, {183}, {30}},                   // "WHAT IS THAT?"
      {43, 1, 200, 100, {32}, {184}, {100}},                // "PHEW!"
      {4, 6, 230, 40, {117, 118, 152, 107, 0, 137}, {172, 171, 154, 177, 230, 162}, {40, 55, 70, 85, 100, 115}},
      {66, 3, 231, 12, {67, 124, 109}, {198, 169, 177}, {12, 27, 42}},
  };
  for (const auto& c : cases) {
    Screen expected(64000, Backdrop);
    for (int L = 0; L < c.Count; ++L) {
      const uint8_t* line = PageLines[c.First + L - 1];
      int width = 0;
      for (int k = 1; k <= line[0]; ++k) width += GlyphWidths[GlyphOf(static_cast<char>(line[k])) - 1];
      ASSERT_EQ(width, c.Widths[L]) << "line " << c.First + L << " is not the line this case was worked out for";
      PaintLine(expected, line, c.StartX[L], c.Y[L]);
    }
    ExpectSame(DrawnPage(c.First, c.Count, c.CentreX, c.TopY), expected, "lines from " + std::to_string(c.First));
  }
}

TEST(PageLayout, EveryPageOfTheRunShowsItsLinesWhereItsRecordPutsThem) {
  ScreenWatch watch;
  ASSERT_EQ(WatchIntro(watch, 5, 0, 9300), 0);
  int page = 0, firstLine = 1;
  for (const Mark& m : watch.Marks) {
    if (m.Event != "FadeInPage") continue;
    ++page;
    ASSERT_LE(page, PageCount);
    const PageRecord& record = PageTable[page];
    Screen expected(64000, Backdrop);
    for (int L = 0; L < record.LineCount; ++L) {
      const uint8_t* line = PageLines[firstLine + L - 1];
      int width = 0;
      for (int k = 1; k <= line[0]; ++k) width += GlyphWidths[GlyphOf(static_cast<char>(line[k])) - 1];
      PaintLine(expected, line, record.CentreX - width / 2, record.TopY + 15 * L);
    }
    for (int y = 0; y < 200; ++y)
      for (int x = 150; x < 320; ++x)
        ASSERT_EQ(m.Graphics[320 * y + x], expected[320 * y + x]) << "page " << page << " pixel " << x << "," << y;
    firstLine += record.LineCount;
  }
  EXPECT_EQ(page, PageCount);
}

}  // namespace
