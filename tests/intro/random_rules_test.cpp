// The run-time's Random(n): every value from 0 to n - 1, about equally often, and so every
// swarm shape the seeding allows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "effects/dot_swarm.h"
#include "pc/pc.h"
#include "tests/machine_runner.h"

namespace {

// Runs `draws` on a machine whose Randomize takes `seed`, as the capture's --seed gives it.
void WithSeed(uint32_t seed, const std::function<void()>& draws) {
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = seed;
  RunOnMachine(
      [&] {
        pc::Randomize();
        draws();
      },
      settings);
}

TEST(RandomRange, DrawsEveryValueBelowTheRangeAboutEquallyOften) {
  const struct {
    uint16_t Range;
    int PerValue;
  } cases[] = {{1, 500}, {2, 5000}, {3, 3000}, {7, 2000}, {10, 2000}, {13, 1000}, {100, 400}, {1000, 100}};
  for (uint32_t seed : {1u, 12345u, 0xDEADBEEFu})
    for (const auto& c : cases) {
      std::vector<int> counts(c.Range, 0);
      bool inRange = true;
      WithSeed(seed, [&] {
        for (int k = 0; k < c.Range * c.PerValue && inRange; ++k) {
          const uint16_t v = pc::Random(c.Range);
          inRange = v < c.Range;
          if (inRange) ++counts[v];
        }
      });
      ASSERT_TRUE(inRange) << "range " << c.Range;
      // Six standard deviations either way: a fair generator stays far inside.
      const int slack = static_cast<int>(6 * std::sqrt(c.PerValue));
      for (int v = 0; v < c.Range; ++v) {
        EXPECT_GE(counts[v], c.PerValue - slack) << "range " << c.Range << " value " << v << " seed " << seed;
        EXPECT_LE(counts[v], c.PerValue + slack) << "range " << c.Range << " value " << v << " seed " << seed;
      }
    }
}

TEST(RandomRange, AWideRangeReachesBothEndsAndSplitsEvenly) {
  const int draws = 200000;
  uint16_t low = 65535, high = 0;
  int upper = 0;
  WithSeed(77, [&] {
    for (int k = 0; k < draws; ++k) {
      const uint16_t v = pc::Random(60000);
      low = std::min(low, v);
      high = std::max(high, v);
      upper += v >= 30000;
    }
  });
  EXPECT_LT(high, 60000);
  EXPECT_LT(low, 100);
  EXPECT_GT(high, 59900);
  EXPECT_NEAR(upper, draws / 2, 6 * std::sqrt(draws / 4.0));
}

TEST(SwarmShapes, EveryAllowedStepPairComesUpAboutEquallyOften) {
  // 91 pairs of steps 4..13 are accepted: all unequal ones and 4 with 4.
  std::map<std::pair<int, int>, int> seen;
  const int perPair = 200;
  WithSeed(2024, [&] {
    for (int k = 0; k < 91 * perPair; ++k) {
      SeedDots();
      ++seen[{DotStepA, DotStepB}];
    }
  });
  const int slack = static_cast<int>(6 * std::sqrt(perPair));
  for (int a = 4; a <= 13; ++a)
    for (int b = 4; b <= 13; ++b) {
      const int n = seen.count({a, b}) ? seen[{a, b}] : 0;
      if (a == b && a != 4) {
        EXPECT_EQ(n, 0) << a << "/" << b;
      } else {
        EXPECT_GE(n, perPair - slack) << a << "/" << b;
        EXPECT_LE(n, perPair + slack) << a << "/" << b;
      }
    }
  EXPECT_EQ(seen.size(), 91u);
}

}  // namespace
