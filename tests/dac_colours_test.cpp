/*
 * Checks how 6-bit DAC components become 32-bit pixels. The fixture's view points at its own
 * palette array, so a test writes colours there, sets the version, and calls Update to turn them
 * into table entries. Convert then reads only that table, so Update must come first. An entry is
 * 0xFF, red, green, blue from the top byte down.
 */
#include "host/common/pictures/dac_colours.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The pairs are v * 255 / 63 rounded to the nearest: 31 gives 125.48, so 125, and 32 gives 129.52,
// so 130.
TEST(WidenDacComponent, MapsSixBitsOntoTheFullEightBitRange) {
  struct Case {
    uint8_t SixBit, EightBit;
  } cases[] = {{0, 0}, {1, 4}, {2, 8}, {31, 125}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
  for (const Case& c : cases) EXPECT_EQ(WidenDacComponent(c.SixBit), c.EightBit) << int{c.SixBit};
  for (int v = 1; v < 64; ++v)
    EXPECT_GT(WidenDacComponent(static_cast<uint8_t>(v)),
              WidenDacComponent(static_cast<uint8_t>(v - 1)))
        << "every DAC step must stay a visible step, at " << v;
}

class DacColoursTest : public ::testing::Test {
 protected:
  DacColoursTest() {
    view.Dac = dac;
    view.DacVersion = 0;
  }
  uint8_t dac[256][3] = {};
  pc::DisplayView view{};
  DacColours colours;
};

// Version 0 is also what the view starts with, so a first Update cannot rely on the number having
// changed.
TEST_F(DacColoursTest, BuildsTheTableOnFirstUseEvenAtVersionZero) {
  dac[5][0] = 63;
  dac[5][1] = 32;
  dac[5][2] = 1;
  EXPECT_TRUE(colours.Update(view));
  EXPECT_EQ(colours.Table()[5], 0xFFFF8204u);
  EXPECT_EQ(colours.Table()[4], 0xFF000000u);
}

TEST_F(DacColoursTest, RebuildsOnlyWhenTheDacVersionChanges) {
  view.DacVersion = 7;
  dac[20][0] = 42;
  ASSERT_TRUE(colours.Update(view));
  EXPECT_EQ(colours.Table()[20], 0xFFAA0000u);

  // The same version means nothing was written: the table is left as it is.
  dac[20][0] = 0;
  dac[20][2] = 63;
  EXPECT_FALSE(colours.Update(view));
  EXPECT_EQ(colours.Table()[20], 0xFFAA0000u);

  view.DacVersion = 8;
  EXPECT_TRUE(colours.Update(view));
  EXPECT_EQ(colours.Table()[20], 0xFF0000FFu);
  EXPECT_FALSE(colours.Update(view));
}

TEST_F(DacColoursTest, ConvertsIndicesThroughTheTable) {
  for (int i = 0; i < 256; ++i) {
    dac[i][0] = static_cast<uint8_t>(i % 64);
    dac[i][1] = static_cast<uint8_t>((i / 4) % 64);
    dac[i][2] = static_cast<uint8_t>(63 - i % 64);
  }
  colours.Update(view);
  const uint8_t indices[] = {0, 255, 63, 64, 176, 0};
  uint32_t pixels[6];
  // The fill makes a pixel that Convert skipped show up as 0x55555555.
  std::memset(pixels, 0x55, sizeof pixels);
  colours.Convert(indices, 6, pixels);
  EXPECT_EQ(pixels[0], 0xFF0000FFu);
  EXPECT_EQ(pixels[1], 0xFFFFFF00u);  // 63, 63, 0
  EXPECT_EQ(pixels[2], 0xFFFF3D00u);  // 63, 15, 0
  EXPECT_EQ(pixels[3], 0xFF0041FFu);  // 0, 16, 63
  EXPECT_EQ(pixels[4], 0xFFC2B23Du);  // 48, 44, 15
  EXPECT_EQ(pixels[5], pixels[0]);
}

}  // namespace
