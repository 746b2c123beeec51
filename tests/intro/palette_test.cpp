// The scene palette as built in: spot values and the equalities the fades rely on.
#include <gtest/gtest.h>

#include "assets/assets.h"

namespace {

struct Entry {
  int Index, Red, Green, Blue;
};

TEST(BuiltInScenePalette, HoldsTheListedColours) {
  const Entry cases[] = {{0, 0, 0, 0},      {1, 29, 24, 20},   {2, 4, 11, 14},    {14, 43, 52, 55},
                         {15, 63, 63, 63},  {18, 10, 15, 17},  {19, 2, 7, 10},    {20, 47, 56, 60},
                         {21, 5, 13, 16},   {22, 38, 37, 63},  {31, 38, 37, 63},  {32, 63, 63, 63},
                         {79, 0, 0, 0},     {111, 0, 0, 0},    {112, 38, 37, 63}, {159, 38, 37, 63},
                         {160, 2, 6, 8},    {172, 5, 13, 16},  {176, 6, 16, 19},  {255, 63, 63, 63}};
  for (const Entry& e : cases) {
    EXPECT_EQ(BuiltInScenePalette[e.Index][0], e.Red) << "entry " << e.Index;
    EXPECT_EQ(BuiltInScenePalette[e.Index][1], e.Green) << "entry " << e.Index;
    EXPECT_EQ(BuiltInScenePalette[e.Index][2], e.Blue) << "entry " << e.Index;
  }
}

// The page fades swap the shadow between 21 and 172, the font's transparent 6 matches the panel
// fill 176, and the picture's grey ramp starts on the background grey.
TEST(BuiltInScenePalette, KeepsTheEntriesTheFadesPairUp) {
  const int pairs[][2] = {{80, 1}, {6, 176}, {21, 172}};
  for (const auto& p : pairs)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(BuiltInScenePalette[p[0]][k], BuiltInScenePalette[p[1]][k])
          << p[0] << " and " << p[1] << " component " << k;
}

TEST(BuiltInScenePalette, ComponentsAreSixBit) {
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_LE(BuiltInScenePalette[i][k], 63) << "entry " << i;
}

}  // namespace
