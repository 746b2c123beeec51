// The logo frames: size, colours and the emblem boxes that the landing squash relies on.
#include <gtest/gtest.h>

#include "assets/assets.h"

namespace {

uint8_t LogoPixel(int frame, int x, int y) { return LogoFrames[frame * LogoFrameBytes + y * 33 + x]; }

TEST(LogoFrames, TableHoldsFiveFramesOf33By21) {
  EXPECT_EQ(LogoFrameBytes, 693);
  EXPECT_EQ(sizeof LogoFrames, 5u * 693u);
}

TEST(LogoFrames, UseOnlyTheBackgroundAndTheEmblemShades) {
  for (int i = 0; i < LogoFrameCount * LogoFrameBytes; ++i) {
    const uint8_t v = LogoFrames[i];
    EXPECT_TRUE(v >= 1 && v <= 18 && v != 15) << "byte " << i << " is " << int(v);
  }
}

TEST(LogoFrames, EmblemsFillExactlyTheirBoxesOnTheBottomRow) {
  struct Case {
    int Frame, Left, Right, Top, Bottom;
  };
  const Case cases[] = {{0, 8, 24, 1, 20}, {1, 4, 28, 5, 20}, {2, 0, 32, 10, 20}, {3, 8, 24, 0, 20}};
  for (const Case& c : cases) {
    int left = 33, right = -1, top = 21, bottom = -1;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 33; ++x)
        if (LogoPixel(c.Frame, x, y) != 1) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_EQ(left, c.Left) << "frame " << c.Frame;
    EXPECT_EQ(right, c.Right) << "frame " << c.Frame;
    EXPECT_EQ(top, c.Top) << "frame " << c.Frame;
    EXPECT_EQ(bottom, c.Bottom) << "frame " << c.Frame;
  }
}

TEST(LogoFrames, LastFrameIsAllBackground) {
  for (int i = 0; i < LogoFrameBytes; ++i) EXPECT_EQ(LogoFrames[4 * LogoFrameBytes + i], 1) << i;
}

// The closing fade blacks out 1 and 16-255 and leaves 2-14 lit, so the emblem must be drawn
// mostly in 2-14 to stay visible while it slides out.
TEST(LogoFrames, EmblemStaysLitThroughTheClosingFade) {
  for (int f = 0; f < 4; ++f) {
    int emblem = 0, lit = 0;
    for (int i = 0; i < LogoFrameBytes; ++i) {
      const uint8_t v = LogoFrames[f * LogoFrameBytes + i];
      if (v == 1) continue;
      ++emblem;
      if (v <= 14) ++lit;
    }
    EXPECT_GE(lit * 10, emblem * 9) << "frame " << f << ": " << lit << " of " << emblem;
  }
}

}  // namespace
