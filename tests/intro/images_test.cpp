// The strip and the picture as the opening sequence relies on them: the strip drawn opaquely
// between the grey part and the panel, the picture revealed by ramping entries 32-111 alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "formats/png_file.h"

namespace {

int StripAt(int x, int y) { return StripImage[y * StripWidth + x]; }
int PictureAt(int x, int y) { return PanelPicture[y * PictureWidth + x]; }

bool GreySide(int colour) { return colour == 1 || (colour >= 16 && colour <= 18); }
bool BlueSide(int colour) { return colour >= 172 && colour <= 176; }
bool Letter(int colour) { return colour >= 32 && colour <= 66; }
bool Shadow(int colour) { return colour >= 80 && colour <= 97; }

// The first column of a strip row that shows the panel's side of the tear.
int TearColumn(int y) {
  for (int x = 0; x < StripWidth; ++x) {
    if (BlueSide(StripAt(x, y))) return x;
  }
  return StripWidth;
}

// Row ranges [first, last] holding letter pixels, top to bottom.
std::vector<std::pair<int, int>> LetterRows() {
  std::vector<std::pair<int, int>> runs;
  bool inRun = false;
  for (int y = 0; y < PictureHeight; ++y) {
    bool ink = false;
    for (int x = 0; x < PictureWidth; ++x) ink = ink || Letter(PictureAt(x, y));
    if (ink && !inRun) runs.push_back({y, y});
    if (ink) runs.back().second = y;
    inRun = ink;
  }
  return runs;
}

// The tables are the committed art sources, pixel for pixel and in row order.
TEST(ImageTables, MatchTheirSources) {
  struct Case {
    const char* Source;
    int Width, Height;
    const uint8_t* Table;
  };
  const Case cases[] = {
      {"/assets/strip.png", StripWidth, StripHeight, StripImage},
      {"/assets/picture.png", PictureWidth, PictureHeight, PanelPicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source);
    formats::IndexedImage image;
    std::string reason;
    ASSERT_TRUE(formats::ReadIndexedPng(std::string(ROVURUVA_SOURCE_DIR) + c.Source, image, reason)) << reason;
    ASSERT_EQ(image.Width, c.Width);
    ASSERT_EQ(image.Height, c.Height);
    ASSERT_EQ(image.Palette.size(), 768u);
    for (int i = 0; i < c.Width * c.Height; ++i) {
      ASSERT_EQ(image.Pixels[i], c.Table[i]) << "pixel " << i % c.Width << ", " << i / c.Width;
    }
  }
}

TEST(StripImage, UsesOnlyTheTearColours) {
  for (int y = 0; y < StripHeight; ++y) {
    for (int x = 0; x < StripWidth; ++x) {
      int colour = StripAt(x, y);
      EXPECT_TRUE(GreySide(colour) || BlueSide(colour)) << "colour " << colour << " at " << x << ", " << y;
    }
  }
}

// Column 0 continues the grey part, column 17 meets the panel: 176 throughout but one 173.
TEST(StripImage, OuterColumnsJoinTheirNeighbours) {
  int grey = 0, marks = 0, panel = 0;
  for (int y = 0; y < StripHeight; ++y) {
    grey += StripAt(0, y) == 1;
    marks += StripAt(StripWidth - 1, y) == 173;
    panel += StripAt(StripWidth - 1, y) == 176;
  }
  EXPECT_GE(grey, StripHeight * 9 / 10);
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(panel, StripHeight - 1);
}

// Each row crosses the tear once: grey side, then blue side, the crossing within columns 0-10.
TEST(StripImage, TearIsOneRaggedLineWithinColumnsZeroToTen) {
  int leftmost = StripWidth, rightmost = -1;
  for (int y = 0; y < StripHeight; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    int tear = TearColumn(y);
    EXPECT_LE(tear, 11);
    for (int x = 11; x < StripWidth; ++x) EXPECT_TRUE(BlueSide(StripAt(x, y))) << "column " << x;
    for (int x = tear; x < StripWidth; ++x) EXPECT_NE(StripAt(x, y), 1) << "grey paper right of the tear at " << x;
    if (y > 0) {
      EXPECT_LE(std::abs(tear - TearColumn(y - 1)), 3) << "the tear jumps";
    }
    leftmost = std::min(leftmost, tear);
    rightmost = std::max(rightmost, tear);
  }
  // It wanders across the strip rather than running straight.
  EXPECT_LE(leftmost, 2);
  EXPECT_GE(rightmost, 9);
}

// The edge is shaded on both sides, not a hard cut from grey to blue: the rim tones 16-18 and
// the shadow tones 172-175 each appear along most of the tear.
TEST(StripImage, TearIsShadedOnBothSides) {
  int rimRows = 0, shadowRows = 0;
  std::set<int> shades;
  for (int y = 0; y < StripHeight; ++y) {
    bool rim = false, shadow = false;
    for (int x = 0; x < StripWidth; ++x) {
      int colour = StripAt(x, y);
      rim = rim || (colour >= 16 && colour <= 18);
      shadow = shadow || (colour >= 172 && colour <= 175);
      shades.insert(colour);
    }
    rimRows += rim;
    shadowRows += shadow;
  }
  EXPECT_GE(rimRows, StripHeight * 3 / 4);
  EXPECT_GE(shadowRows, StripHeight * 3 / 4);
  for (int colour : {16, 17, 172, 175}) EXPECT_EQ(shades.count(colour), 1u) << "colour " << colour;
}

TEST(PanelPicture, UsesOnlyTransparentLetterAndShadowColours) {
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      int colour = PictureAt(x, y);
      EXPECT_TRUE(colour == 1 || Letter(colour) || Shadow(colour))
          << "colour " << colour << " at " << x << ", " << y;
    }
  }
}

// KALMO stacked: five separate bands of letter rows, each a full letter tall and wide.
TEST(PanelPicture, HoldsFiveStackedLetters) {
  auto runs = LetterRows();
  ASSERT_EQ(runs.size(), 5u);
  for (auto [first, last] : runs) {
    SCOPED_TRACE("rows " + std::to_string(first) + "-" + std::to_string(last));
    EXPECT_GE(last - first + 1, 28);
    int left = PictureWidth, right = -1, ink = 0;
    for (int y = first; y <= last; ++y) {
      for (int x = 0; x < PictureWidth; ++x) {
        if (!Letter(PictureAt(x, y))) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        ++ink;
      }
    }
    EXPECT_GE(right - left + 1, 50);
    EXPECT_GE(ink, 600);
  }
  // The O is a ring: its middle row crosses glass, hole, glass.
  auto [first, last] = runs.back();
  int middle = (first + last) / 2, changes = 0;
  for (int x = 1; x < PictureWidth; ++x) changes += Letter(PictureAt(x, middle)) != Letter(PictureAt(x - 1, middle));
  EXPECT_EQ(changes, 4);
}

// The shadow falls to the lower right: every shadow pixel has glass a few pixels up and left
// of it, and each letter's shadow lies, on the whole, right of and below the letter.
TEST(PanelPicture, ShadowLiesLowerRightOfTheLetters) {
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      if (!Shadow(PictureAt(x, y))) continue;
      bool caster = false;
      for (int dy = 0; dy <= 6 && !caster; ++dy) {
        for (int dx = 0; dx <= 6 && !caster; ++dx) {
          caster = x - dx >= 0 && y - dy >= 0 && Letter(PictureAt(x - dx, y - dy));
        }
      }
      EXPECT_TRUE(caster) << "shadow with no letter up and left of it at " << x << ", " << y;
    }
  }
  for (auto [first, last] : LetterRows()) {
    SCOPED_TRACE("rows " + std::to_string(first) + "-" + std::to_string(last));
    double letterX = 0, letterY = 0, shadowX = 0, shadowY = 0;
    int letters = 0, shadows = 0;
    for (int y = first; y <= std::min(last + 6, PictureHeight - 1); ++y) {
      for (int x = 0; x < PictureWidth; ++x) {
        int colour = PictureAt(x, y);
        if (Letter(colour) && y <= last) letterX += x, letterY += y, ++letters;
        if (Shadow(colour)) shadowX += x, shadowY += y, ++shadows;
      }
    }
    ASSERT_GT(shadows, 100);
    EXPECT_GT(shadowX / shadows, letterX / letters + 1);
    EXPECT_GT(shadowY / shadows, letterY / letters + 1);
  }
}

// Lit from the upper left: in every letter the outline facing the upper left is lighter (a
// lower index on the white-to-mauve ramp) than the outline facing the lower right, and the
// lightest tone of the ramp, the glint, is there.
TEST(PanelPicture, LettersAreLitFromTheUpperLeft) {
  auto glass = [](int x, int y) {
    return x >= 0 && y >= 0 && x < PictureWidth && y < PictureHeight && Letter(PictureAt(x, y));
  };
  std::set<int> tones;
  for (auto [first, last] : LetterRows()) {
    SCOPED_TRACE("rows " + std::to_string(first) + "-" + std::to_string(last));
    double lit = 0, shaded = 0;
    int litCount = 0, shadedCount = 0;
    for (int y = first; y <= last; ++y) {
      for (int x = 0; x < PictureWidth; ++x) {
        if (!glass(x, y)) continue;
        tones.insert(PictureAt(x, y));
        if (!glass(x - 1, y - 1) && glass(x + 1, y + 1)) lit += PictureAt(x, y), ++litCount;
        if (glass(x - 1, y - 1) && !glass(x + 1, y + 1)) shaded += PictureAt(x, y), ++shadedCount;
      }
    }
    ASSERT_GT(litCount, 20);
    ASSERT_GT(shadedCount, 20);
    EXPECT_LT(lit / litCount + 6, shaded / shadedCount);
  }
  EXPECT_EQ(tones.count(32), 1u);
  EXPECT_GE(tones.size(), 25u);  // smooth bands, not a handful of flat colours
}

}  // namespace
