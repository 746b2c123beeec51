// The run-time's Random(n): every value from 0 to n - 1, about equally often, and so every
// swarm shape the seeding allows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "effects/dot_swarm.h"
#include "pc/pc.h"
#include "tests/machine_runner.h"

namespace {

TEST(RandomRange, DrawsEveryValueBelowTheRangeAboutEquallyOften) {
  const struct {
    uint16_t Range;
    int PerValue;
  } cases[] = {{1, 500}, {2, 5000}, {3, 3000}, {7, 2000}, {10, 2000}, {13, 1000}, {100, 400}, {1000, 100}};
  for (uint32_t seed : {1u, 12345u, 0xDEADBEEFu})
    for (const auto& c : cases) {
      // Seeding again for every case keeps its draws independent of the cases before it, so a
      // failure depends on the named seed and range alone.
      pc::SetRandomSeed(seed);
      std::vector<int> counts(c.Range, 0);
      for (int k = 0; k < c.Range * c.PerValue; ++k) {
        const uint16_t v = pc::Random(c.Range);
        // The assertion leaves the test before an out-of-range value could index past the end of
        // counts.
        ASSERT_LT(v, c.Range) << "range " << c.Range;
        ++counts[v];
      }
      // Six standard deviations either way: a fair generator stays far inside.
      const int slack = static_cast<int>(6 * std::sqrt(c.PerValue));
      for (int v = 0; v < c.Range; ++v) {
        EXPECT_GE(counts[v], c.PerValue - slack) << "range " << c.Range << " value " << v << " seed " << seed;
        EXPECT_LE(counts[v], c.PerValue + slack) << "range " << c.Range << " value " << v << " seed " << seed;
      }
    }
}

// With 200,000 draws over 60,000 values, each value comes up about three times, too few to count
// singly. So the ends and the halves are checked: about 333 draws should fall below 100.
TEST(RandomRange, AWideRangeReachesBothEndsAndSplitsEvenly) {
  pc::SetRandomSeed(77);
  const int draws = 200000;
  uint16_t low = 65535, high = 0;
  int upper = 0;
  for (int k = 0; k < draws; ++k) {
    const uint16_t v = pc::Random(60000);
    ASSERT_LT(v, 60000);
    low = std::min(low, v);
    high = std::max(high, v);
    upper += v >= 30000;
  }
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 59900);
  // A fair split has a standard deviation of sqrt(200000 / 4), about 224, so the upper half may
  // miss 100,000 by about 1,342.
  EXPECT_NEAR(upper, draws / 2, 6 * std::sqrt(draws / 4.0));
}

TEST(SwarmShapes, EveryAllowedStepPairComesUpAboutEquallyOften) {
  // 91 pairs of steps 4..13 are accepted: all unequal ones and 4 with 4.
  std::map<std::pair<int, int>, int> seen;
  const int perPair = 200;
  RunOnMachine([&] {
    pc::SetRandomSeed(2024);
    for (int k = 0; k < 91 * perPair; ++k) {
      SeedDots();
      ++seen[{DotStepA, DotStepB}];
    }
  });
  const int slack = static_cast<int>(6 * std::sqrt(perPair));
  for (int a = 4; a <= 13; ++a)
    for (int b = 4; b <= 13; ++b) {
      // Asking count first keeps the lookup from inserting an empty entry, which would spoil the
      // size checked at the end.
      const int n = seen.count({a, b}) ? seen[{a, b}] : 0;
      if (a == b && a != 4) {
        EXPECT_EQ(n, 0) << a << "/" << b;
      } else {
        EXPECT_GE(n, perPair - slack) << a << "/" << b;
        EXPECT_LE(n, perPair + slack) << a << "/" << b;
      }
    }
  // The loop has already required every accepted pair, so a size of 91 also rules out steps
  // outside 4..13.
  EXPECT_EQ(seen.size(), 91u);
}

}  // namespace
