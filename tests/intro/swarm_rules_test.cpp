// The dot swarm as the screen shows it: heads on the curve, 2x2 blocks lifted by 3 along the
// ramp and lowered 18 frames later, only colours from 144 up and never column 0, 8-bit wrap
// at 253-255, and the panel left exactly as it was once a swarm has passed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/page_cycle.h"
#include "effects/presentation_state.h"
#include "effects/wave_tables.h"
#include "effects/dot_swarm.h"
#include "tests/screen_watch.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

// The curve's two tables from their definition. The two cosine entries that fall on an exact
// tie may hold either neighbour; there the built table's choice is taken once it is one of them.
struct Curve {
  int Sin[256], Cos[256];
  Curve() {
    const long double pi = 3.14159265358979323846264338327950288L;
    for (int i = 0; i < 256; ++i) {
      const long double a = 2.0L * pi * i / 255.0L;
      Sin[i] = static_cast<int>(std::lround(50.0L * std::sin(a))) + 50;
      Cos[i] = static_cast<int>(std::lround(25.0L * std::cos(a))) + 25;
    }
  }
};

const Curve& TheCurve() {
  static Curve curve;
  static const bool ties = [] {
    RunOnMachine([] { BuildWaveTables(); });
    for (int i : {85, 170}) {
      EXPECT_TRUE(CosTable[i] == 12 || CosTable[i] == 13) << i;
      curve.Cos[i] = CosTable[i];
    }
    return true;
  }();
  (void)ties;
  return curve;
}

struct Head {
  int X, Y;
};

// Dot i (1..64) t frames after seeding with steps a and b, the swarm at `offset`.
Head HeadOf(int a, int b, int i, int t, int offset) {
  const Curve& k = TheCurve();
  const int pa = (a * i + t) & 255, pb = (50 - b * i + t) & 255;
  return {k.Sin[pa] + k.Cos[pb] + offset, k.Cos[pa] + k.Sin[pb] + 24};
}

// Which step pair a swarm shows at frame t: the one pair whose curve, lit on the screen the
// swarm began on, gives exactly what frame t shows. heads(u) says which seeding frame u runs.
struct Epoch {
  int From;  // the first frame of this seeding
  int A, B;
};

// The panel with the blocks of frames [t - 18, t] lit: +3 per block over each pixel from 144
// up, never column 0. False if a stack would pass 255 (a case this sum can't model).
bool LitAt(const std::vector<uint8_t>& start, const std::vector<Epoch>& epochs, int t, int (*offset)(int),
           std::vector<uint8_t>& screen) {
  screen = start;
  std::vector<int> value(screen.begin(), screen.end());
  for (int u = std::max(0, t - 18); u <= t; ++u) {
    const Epoch* e = &epochs[0];
    for (const Epoch& candidate : epochs)
      if (candidate.From <= u) e = &candidate;
    for (int i = 1; i <= 64; ++i) {
      const Head h = HeadOf(e->A, e->B, i, u - e->From, offset(u));
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int px = h.X + dx, py = h.Y + dy;
          if (px < 1 || start[320 * py + px] < 144) continue;
          value[320 * py + px] += 3;
        }
    }
  }
  for (size_t p = 0; p < value.size(); ++p) {
    if (value[p] > 255) return false;
    screen[p] = static_cast<uint8_t>(value[p]);
  }
  return true;
}

// Finds the step pair of the seeding that begins at frame `from`, given the earlier ones.
Epoch FindEpoch(const std::vector<uint8_t>& start, std::vector<Epoch> earlier, int from, int t,
                const std::vector<uint8_t>& shown, int (*offset)(int)) {
  std::vector<Epoch> matching;
  std::vector<uint8_t> expected;
  for (int a = 4; a <= 13; ++a)
    for (int b = 4; b <= 13; ++b) {
      std::vector<Epoch> epochs = earlier;
      epochs.push_back({from, a, b});
      EXPECT_TRUE(LitAt(start, epochs, t, offset, expected));
      if (expected == shown) matching.push_back({from, a, b});
    }
  EXPECT_EQ(matching.size(), 1u) << "no single pair of steps explains the swarm at frame " << t;
  return matching.empty() ? Epoch{from, 0, 0} : matching[0];
}

void ExpectSwarmFrames(const ScreenWatch& watch, const Mark& start, const std::vector<Epoch>& epochs, int from,
                       int to, int (*offset)(int)) {
  std::vector<uint8_t> expected;
  for (int t = from; t <= to; ++t) {
    const Sight& s = watch.Sights[start.Next + t];
    ASSERT_FALSE(s.Graphics.empty()) << t;
    ASSERT_TRUE(LitAt(start.Graphics, epochs, t, offset, expected)) << t;
    for (int p = 0; p < 64000; ++p)
      ASSERT_EQ(s.Graphics[p], expected[p]) << "frame " << t << " of the swarm, steps " << epochs.back().A << "/"
                                            << epochs.back().B << ", pixel " << p % 320 << "," << p / 320;
  }
}

// Page 4's swarm (hold 160): in for 176 frames to 154, 159 frames at rest, out to -42.
int Page4Offset(int u) { return u <= 175 ? -21 + u : u <= 333 ? 154 : 153 - (u - 334); }
// The last page's swarm (hold 0) comes in and rests for good.
int LastPageOffset(int u) { return u <= 175 ? -21 + u : 154; }

TEST(SwarmOnScreen, TheHeadsRunTheCurveOfOneStepPairFrameByFrame) {
  ScreenWatch watch;
  watch.KeepFrom = {"RunSwarm"};
  watch.KeepUntil = {"Page"};
  ASSERT_EQ(WatchIntro(watch, 3, 0, 1500), 0);
  const Mark* start = watch.Find("RunSwarm");
  ASSERT_NE(start, nullptr);
  // Frame t shows the blocks lit from frame t - 18 on: lit as the head arrives before the
  // retrace, lowered again after the retrace of the 18th frame after.
  const Epoch e = FindEpoch(start->Graphics, {}, 0, 100, watch.Sights[start->Next + 100].Graphics, Page4Offset);
  ExpectSwarmFrames(watch, *start, {e}, 0, 529, Page4Offset);
  // The next page begins right after the 530th frame.
  const Mark* next = watch.Find("Page", 4);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Next, start->Next + 530);
}

TEST(SwarmOnScreen, TheLastPageTakesANewShape254FramesAfterArrivingAndEvery255After) {
  ScreenWatch probe;
  ASSERT_EQ(WatchIntro(probe, 21, 0, 9300), 0);
  const Mark* last = probe.Find("RunSwarm", 7);
  ASSERT_NE(last, nullptr);
  ScreenWatch watch;
  watch.KeepFromRetrace = last->Retraces;
  ASSERT_EQ(WatchIntro(watch, 21, 0, last->Retraces + 1000), 0);
  const Mark* start = watch.Find("RunSwarm", 7);
  ASSERT_NE(start, nullptr);
  std::vector<Epoch> epochs = {FindEpoch(start->Graphics, {}, 0, 100, watch.Sights[start->Next + 100].Graphics, LastPageOffset)};
  // Frames counted from 0: the 430th, 685th and 940th of the swarm.
  for (int seeding : {429, 684, 939}) {
    const int t = seeding + 20;
    epochs.push_back(FindEpoch(start->Graphics, epochs, seeding, t, watch.Sights[start->Next + t].Graphics, LastPageOffset));
    ExpectSwarmFrames(watch, *start, epochs, seeding - 30, std::min(seeding + 60, 990), LastPageOffset);
  }
}

// One dot stopped at phases (0, 0), the head at (100 + offset, 124); the 63 others at the
// curve's far left, where they change nothing. Its block is lit once, then lowered.
struct Fixture {
  int16_t Offset;
  int Stacked;      // dots standing on the same place
  uint8_t Colour;   // of the four block pixels
  uint8_t Lit[2];   // left and right column, once lit
  uint8_t After[2]; // 18 frames later
};

TEST(SwarmOnScreen, ABlockLiftsColoursFrom144UpByThreeAndWrapsAtTheTop) {
  const Fixture cases[] = {
      {-50, 1, 144, {147, 147}, {144, 144}}, {-50, 1, 143, {143, 143}, {143, 143}},
      {-50, 1, 176, {179, 179}, {176, 176}}, {-50, 2, 176, {182, 182}, {176, 176}},
      {-50, 1, 252, {255, 255}, {252, 252}}, {-50, 1, 253, {0, 0}, {0, 0}},
      {-50, 1, 254, {1, 1}, {1, 1}},         {-50, 1, 255, {2, 2}, {2, 2}},
      {-50, 2, 251, {1, 1}, {1, 1}},         {-100, 1, 200, {200, 203}, {200, 200}},
      {-80, 3, 200, {209, 209}, {200, 200}},
  };
  for (const Fixture& f : cases) {
    const int x0 = 100 + f.Offset, y0 = 124;
    std::vector<uint8_t> lit, after;
    RunOnMachine([&] {
      SetVideoMode(GraphicsVideoMode);
      Cls(ScreenSurface, 0);
      BuildWaveTables();
      ResetDotSwarm();
      SeedDots();
      for (int i = 1; i <= DotCount; ++i) {
        DotPhaseA[i] = i <= f.Stacked ? 0 : 191;
        DotPhaseB[i] = i <= f.Stacked ? 0 : 127;
      }
      SwarmOffset = f.Offset;
      for (int y = y0 - 1; y <= y0 + 2; ++y)
        for (int x = x0 - 1; x <= x0 + 2; ++x)
          if (x >= 0) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 200, ScreenSurface);
      for (int y = y0; y <= y0 + 1; ++y)
        for (int x = x0; x <= x0 + 1; ++x) PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), f.Colour, ScreenSurface);
      MoveDots();
      lit.assign(ScreenSurface, ScreenSurface + 64000);
      // The head is not moved again: only the trail walks on, 18 frames to the lowering.
      for (int frame = 0; frame < 19; ++frame) {
        ShiftTrails();
        DrawDots();
        if (frame == 17) {
          for (int y = y0; y <= y0 + 1; ++y)
            for (int x = x0; x <= x0 + 1; ++x)
              ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), ScreenSurface), lit[320 * y + x])
                  << "lowered before the 18th frame";
        }
      }
      after.assign(ScreenSurface, ScreenSurface + 64000);
    });
    const std::string what = "colour " + std::to_string(f.Colour) + " at x " + std::to_string(x0) + ", " +
                             std::to_string(f.Stacked) + " dots";
    for (int p = 0; p < 64000; ++p) {
      const int x = p % 320, y = p / 320;
      const bool block = y >= y0 && y <= y0 + 1 && x >= x0 && x <= x0 + 1;
      if (block) {
        ASSERT_EQ(lit[p], f.Lit[x - x0]) << what << ", lit, pixel " << x << "," << y;
        ASSERT_EQ(after[p], f.After[x - x0]) << what << ", later, pixel " << x << "," << y;
      } else {
        const bool ring = y >= y0 - 1 && y <= y0 + 2 && x >= x0 - 1 && x <= x0 + 2;
        ASSERT_EQ(lit[p], ring ? 200 : 0) << what << ", lit, pixel " << x << "," << y;
        ASSERT_EQ(after[p], ring ? 200 : 0) << what << ", later, pixel " << x << "," << y;
      }
    }
  }
}

TEST(SwarmOnScreen, BlocksLeftOfColumnOneChangeNothingAnywhere) {
  for (int16_t offset : {int16_t{-101}, int16_t{-102}, int16_t{-140}}) {
    std::vector<uint8_t> before, lit;
    RunOnMachine([&] {
      SetVideoMode(GraphicsVideoMode);
      Cls(ScreenSurface, 200);
      BuildWaveTables();
      ResetDotSwarm();
      SeedDots();
      for (int i = 1; i <= DotCount; ++i) DotPhaseA[i] = DotPhaseB[i] = 0;
      SwarmOffset = offset;
      before.assign(ScreenSurface, ScreenSurface + 64000);
      MoveDots();
      lit.assign(ScreenSurface, ScreenSurface + 64000);
    });
    for (int p = 0; p < 64000; ++p) ASSERT_EQ(lit[p], before[p]) << "offset " << offset << ", pixel " << p % 320 << "," << p / 320;
  }
}

TEST(SwarmOnScreen, EverySwarmPageLeavesTheScreenAsItFoundIt) {
  ScreenWatch watch;
  ASSERT_EQ(WatchIntro(watch, 9, 0, 9300), 0);
  int swarms = 0;
  for (size_t m = 0; m + 1 < watch.Marks.size(); ++m) {
    if (watch.Marks[m].Event != "RunSwarm") continue;
    size_t next = m + 1;  // past the moment the swarm comes to rest
    while (next + 1 < watch.Marks.size() && watch.Marks[next].Event == "SwarmRests") ++next;
    const Mark& after = watch.Marks[next];
    if (after.Event != "Page") continue;  // the last page's swarm rests until Esc
    ++swarms;
    const std::vector<uint8_t>& before = watch.Marks[m].Graphics;
    size_t changed = 0;
    for (int p = 0; p < 64000; ++p) changed += before[p] != after.Graphics[p];
    EXPECT_EQ(changed, 0u) << "swarm " << swarms << " left pixels changed";
  }
  EXPECT_EQ(swarms, 7);
}

}  // namespace
