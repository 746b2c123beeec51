#include "host/common/pictures/text_raster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/common/pictures/text_font.h"

namespace {

// A made-up character generator: code 01h is a full block, code 02h a single dot at (2, 7),
// and a set of codes carry a pattern whose eighth column is lit on rows 3 and 9 only.
struct TestFont {
  uint8_t Glyphs[256][16] = {};
  TestFont() {
    std::memset(Glyphs[0x01], 0xFF, 16);
    Glyphs[0x02][7] = 0x20;
    for (int code : {0x41, 0xB3, 0xBF, 0xC0, 0xC4, 0xD0, 0xDF, 0xE0, 0xFF}) {
      Glyphs[code][3] = 0x81;
      Glyphs[code][9] = 0x01;
    }
  }
};

class TextRasterTest : public ::testing::Test {
 protected:
  TextRasterTest() : picture(TextRasterPixels, 0xEE) {
    for (int i = 0; i < pc::TextBytes; i += 2) {
      text[i] = 0x20;
      text[i + 1] = 0x07;
    }
    view.Mode = pc::TextMode;
    view.Graphics = graphics;
    view.Text = text;
    view.Dac = dac;
    view.DacVersion = 1;
    view.CursorColumn = 0xFF;  // off the screen unless a test places it
    view.CursorRow = 0xFF;
  }
  void Put(int column, int row, uint8_t code, uint8_t attribute) {
    text[(row * pc::TextColumns + column) * 2] = code;
    text[(row * pc::TextColumns + column) * 2 + 1] = attribute;
  }
  void Draw(bool blinkOn) { RasterizeText(view, blinkOn, font.Glyphs, picture.data()); }
  uint8_t At(int x, int y) const { return picture[y * TextRasterWidth + x]; }
  int CountOf(uint8_t index) const {
    int n = 0;
    for (uint8_t p : picture) n += p == index;
    return n;
  }

  TestFont font;
  uint8_t text[pc::TextBytes];
  uint8_t graphics[pc::GraphicsBytes] = {};
  uint8_t dac[256][3] = {};
  pc::DisplayView view{};
  std::vector<uint8_t> picture;
};

TEST_F(TextRasterTest, DrawsEachCellAtNineByEightyAndSixteenByTwentyFive) {
  struct Case {
    int Column, Row;
  } cases[] = {{0, 0}, {5, 3}, {79, 0}, {0, 24}, {79, 24}, {40, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.Column << "," << c.Row);
    Put(c.Column, c.Row, 0x02, 0x01);
    Draw(true);
    EXPECT_EQ(At(c.Column * 9 + 2, c.Row * 16 + 7), 1);
    EXPECT_EQ(CountOf(1), 1);
    EXPECT_EQ(CountOf(0), TextRasterPixels - 1);  // every other dot is background black
    Put(c.Column, c.Row, 0x20, 0x07);
  }
}

TEST_F(TextRasterTest, OnlyLineDrawingCodesRepeatTheEighthColumnIntoTheNinth) {
  struct Case {
    uint8_t Code;
    bool Extends;
  } cases[] = {{0x41, false}, {0xB3, false}, {0xBF, false}, {0xC0, true}, {0xC4, true},
               {0xD0, true},  {0xDF, true},  {0xE0, false}, {0xFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << std::hex << int{c.Code});
    Put(10, 4, c.Code, 0x0F);
    Draw(true);
    int x0 = 10 * 9, y0 = 4 * 16;
    EXPECT_EQ(At(x0 + 0, y0 + 3), 63);
    EXPECT_EQ(At(x0 + 7, y0 + 3), 63);
    EXPECT_EQ(At(x0 + 7, y0 + 9), 63);
    EXPECT_EQ(At(x0 + 8, y0 + 3), c.Extends ? 63 : 0);
    EXPECT_EQ(At(x0 + 8, y0 + 9), c.Extends ? 63 : 0);
    // Rows whose eighth column is dark stay dark in the ninth, extended or not.
    EXPECT_EQ(At(x0 + 8, y0 + 4), 0);
    EXPECT_EQ(At(x0 + 9, y0 + 3), 0);  // the next cell is untouched
  }
}

TEST_F(TextRasterTest, ShowsEachTextColourThroughItsDacEntry) {
  const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int k = 0; k < 16; ++k) Put(k, 0, 0x01, static_cast<uint8_t>(k));        // foreground
  for (int k = 0; k < 8; ++k) Put(k, 1, 0x20, static_cast<uint8_t>(k << 4));   // background
  Draw(true);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(At(k * 9 + 4, 5), expected[k]) << "foreground " << k;
  }
  for (int k = 0; k < 8; ++k) EXPECT_EQ(At(k * 9 + 4, 16 + 5), expected[k]) << "background " << k;
}

TEST_F(TextRasterTest, BlinkingForegroundShowsOnlyInTheOnPhase) {
  Put(3, 2, 0x01, 0x9E);  // blinking yellow on blue
  Put(4, 2, 0x01, 0x1E);  // the same without blink
  Put(5, 2, 0x20, 0xF0);  // bit 7 is blink, so the background is colour 7, not 15
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on phase" : "off phase");
    Draw(on);
    EXPECT_EQ(At(3 * 9 + 4, 2 * 16 + 8), on ? 62 : 1);
    EXPECT_EQ(At(4 * 9 + 4, 2 * 16 + 8), 62);
    EXPECT_EQ(At(5 * 9 + 4, 2 * 16 + 8), 7);
  }
}

TEST_F(TextRasterTest, CursorUnderlinesRowsFourteenAndFifteenInTheCellsForeground) {
  view.CursorColumn = 0;
  view.CursorRow = 21;
  Put(0, 21, 0x20, 0x1C);  // light red on blue
  Draw(true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(At(x, 21 * 16 + y), y >= 14 ? 60 : 1) << "dot " << x << "," << y;
  EXPECT_EQ(CountOf(60), 18);
  Draw(false);
  EXPECT_EQ(CountOf(60), 0);
  EXPECT_EQ(At(0, 21 * 16 + 15), 1);
}

TEST(BlinkPhase, FlipsEverySixteenRetraces) {
  struct Case {
    uint32_t Count;
    bool On;
  } cases[] = {{0, true}, {15, true}, {16, false}, {31, false}, {32, true}, {47, true}, {48, false}};
  for (const Case& c : cases) EXPECT_EQ(BlinkPhaseOn(c.Count), c.On) << c.Count;
}

TEST_F(TextRasterTest, ComposesTheGraphicsPageInModeThirteen) {
  for (int i = 0; i < pc::GraphicsBytes; ++i) graphics[i] = static_cast<uint8_t>(i * 7);
  auto frame = std::make_unique<IndexedFrame>();
  view.Mode = pc::GraphicsMode;
  ComposeFrame(view, true, *frame);
  EXPECT_EQ(frame->Width, 320);
  EXPECT_EQ(frame->Height, 200);
  EXPECT_EQ(std::memcmp(frame->Pixels, graphics, pc::GraphicsBytes), 0);

  view.Mode = pc::TextMode;
  Put(0, 0, 0xDB, 0x0A);
  ComposeFrame(view, true, *frame);
  EXPECT_EQ(frame->Width, 720);
  EXPECT_EQ(frame->Height, 400);
  EXPECT_EQ(frame->Pixels[0], 58);                     // the real font's full block
  EXPECT_EQ(frame->Pixels[15 * 720 + 8], 58);
  EXPECT_EQ(frame->Pixels[15 * 720 + 9], 0);
}

// The generated font: the block characters the credits are drawn with must be exact, and the
// letters must be real glyphs in the cell.
TEST(TextFont, BlockCharactersFillTheirPartOfTheCell) {
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(TextFont[0xDB][y], 0xFF) << "full block row " << y;
    EXPECT_EQ(TextFont[0xDF][y], y < 8 ? 0xFF : 0x00) << "upper half row " << y;
    EXPECT_EQ(TextFont[0xDC][y], y < 8 ? 0x00 : 0xFF) << "lower half row " << y;
    EXPECT_EQ(TextFont[0xDD][y], 0xF0) << "left half row " << y;
    EXPECT_EQ(TextFont[0xDE][y], 0x0F) << "right half row " << y;
    EXPECT_EQ(TextFont[0x00][y], 0) << "code 00h row " << y;
    EXPECT_EQ(TextFont[0x20][y], 0) << "space row " << y;
  }
  int horizontalRows = 0;
  for (int y = 0; y < 16; ++y) {
    EXPECT_TRUE(TextFont[0xC4][y] == 0 || TextFont[0xC4][y] == 0xFF) << "row " << y;
    horizontalRows += TextFont[0xC4][y] == 0xFF;
  }
  EXPECT_GE(horizontalRows, 1);
}

TEST(TextFont, LettersAreDistinctAndInsideTheCell) {
  auto lit = [](int code) {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int b = 0; b < 8; ++b) n += (TextFont[code][y] >> b) & 1;
    return n;
  };
  for (int code = 0x21; code < 0x7F; ++code) {
    EXPECT_GT(lit(code), 0) << "code " << code;
    EXPECT_LT(lit(code), 128) << "code " << code;
  }
  EXPECT_NE(std::memcmp(TextFont[int{'A'}], TextFont[int{'B'}], 16), 0);
  EXPECT_NE(std::memcmp(TextFont[int{'O'}], TextFont[int{'0'}], 16), 0);
  // Letters sit on a baseline: nothing of "A" below its descender area, something of "g".
  int lowA = 0, lowG = 0;
  for (int y = 13; y < 16; ++y) {
    lowA += TextFont[int{'A'}][y] != 0;
    lowG += TextFont[int{'g'}][y] != 0;
  }
  EXPECT_EQ(lowA, 0);
  EXPECT_GT(lowG, 0);
}

}  // namespace
