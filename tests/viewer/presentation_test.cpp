// Which machine frame each refresh of a display shows: paced as the capture's --fps writes,
// blended as its --blend mixes, exact as the machine's own frames, and the mode auto picks
// for a display's rate; the refresh meter following a display whose clock is a little off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "host/common/watching/frame_rate.h"
#include "host/common/watching/presentation.h"
#include "host/common/watching/refresh_meter.h"

namespace {

constexpr double MachineRate = 125875.0 / 1796;
constexpr uint64_t RunFrames = 9053;  // a whole run with the credits held, in machine frames

// The machine frame a refresh at `seconds` shows, from the screen's side: the last one begun.
uint64_t BegunBy(double seconds) { return static_cast<uint64_t>(std::floor(seconds * MachineRate + 1e-9)); }

// What the capture writes at `rate`: machine frames numbered in two bytes, read back.
std::vector<uint64_t> CaptureWrites(const FrameRate& rate, bool blend, uint64_t machineFrames) {
  FrameRateConverter converter(rate, blend, 2);
  std::vector<uint64_t> out;
  auto emit = [&out](const uint8_t* frame) {
    out.push_back(frame[0] + 256u * frame[1]);
    return true;
  };
  for (uint64_t m = 0; m < machineFrames; ++m) {
    const uint8_t frame[2] = {static_cast<uint8_t>(m & 255), static_cast<uint8_t>(m >> 8)};
    EXPECT_TRUE(converter.Feed(frame, 2, emit));
  }
  EXPECT_TRUE(converter.Flush(emit));
  return out;
}

// The refreshes of a display at `timing` that begin within the first `machineFrames`.
std::vector<uint64_t> PacedShows(const RefreshTiming& timing, uint64_t machineFrames) {
  std::vector<uint64_t> shown;
  for (uint64_t k = 0;; ++k) {
    const uint64_t frame = PacedFrame(RefreshMoment(k, timing));
    if (frame >= machineFrames) return shown;
    shown.push_back(frame);
  }
}

TEST(Presentation, ModeWords) {
  const struct {
    const char* Word;
    PresentMode Mode;
  } words[] = {{"exact", PresentMode::Exact}, {"paced", PresentMode::Paced}, {"blend", PresentMode::Blend},
               {"auto", PresentMode::Auto}};
  for (const auto& w : words) {
    PresentMode mode = w.Mode == PresentMode::Auto ? PresentMode::Exact : PresentMode::Auto;
    ASSERT_TRUE(ParsePresentMode(w.Word, mode)) << w.Word;
    EXPECT_EQ(mode, w.Mode) << w.Word;
    EXPECT_STREQ(PresentModeName(w.Mode), w.Word);
  }
  for (const char* other : {"", "Exact", "PACED", "vsync", "blend ", " auto", "blended", "off", "70"}) {
    PresentMode mode = PresentMode::Blend;
    EXPECT_FALSE(ParsePresentMode(other, mode)) << "'" << other << "'";
    EXPECT_EQ(mode, PresentMode::Blend) << "'" << other << "'";
  }
  EXPECT_EQ(PresentModeWords(), "exact, paced, blend or auto");
}

TEST(Presentation, PacedAtSixtyShowsWhatTheCaptureWritesAtSixty) {
  const FrameRate sixty{60, 1};
  const std::vector<uint64_t> written = CaptureWrites(sixty, false, RunFrames);
  const std::vector<uint64_t> shown = PacedShows(RefreshTiming{60, 1, 0}, RunFrames);
  ASSERT_EQ(shown.size(), written.size());
  ASSERT_EQ(shown.size(), 7751u);
  for (size_t k = 0; k < shown.size(); ++k) {
    ASSERT_EQ(shown[k], written[k]) << "refresh " << k;
    ASSERT_EQ(shown[k], BegunBy(k / 60.0)) << "refresh " << k;
  }
}

TEST(Presentation, PacedAtSixtyDropsEverySixthOrSeventhFrameEvenly) {
  // 70.086 - 60 = 10.086 drops a second: one every 6.95 machine frames, never two together.
  const std::vector<uint64_t> shown = PacedShows(RefreshTiming{60, 1, 0}, RunFrames);
  std::vector<int> timesShown(RunFrames, 0);
  for (uint64_t frame : shown) ++timesShown[frame];
  std::vector<uint64_t> drops;
  for (uint64_t m = 0; m < RunFrames; ++m) {
    EXPECT_LE(timesShown[m], 1) << "frame " << m << " shown twice at 60 Hz";
    if (timesShown[m] == 0) drops.push_back(m);
  }
  ASSERT_GT(drops.size(), 1200u);
  size_t sixes = 0, sevens = 0;
  for (size_t i = 1; i < drops.size(); ++i) {
    const uint64_t apart = drops[i] - drops[i - 1];
    ASSERT_TRUE(apart == 6 || apart == 7) << "drops at " << drops[i - 1] << " and " << drops[i];
    (apart == 6 ? sixes : sevens)++;
  }
  // The sixes spread among the sevens: 1 - 60/70.086 of a drop per frame on average.
  const double perFrame = static_cast<double>(drops.size() - 1) / (drops.back() - drops.front());
  EXPECT_NEAR(perFrame, 1 - 60 / MachineRate, 1e-3);
  EXPECT_GT(sevens, 10 * sixes);
  // Every second of the run drops 10 or 11 frames.
  for (uint64_t from = 0; from + 70 <= RunFrames; from += 70) {
    size_t inSecond = 0;
    for (uint64_t m = from; m < from + 70; ++m) inSecond += timesShown[m] == 0;
    EXPECT_TRUE(inSecond == 10 || inSecond == 11) << "frames " << from << " on: " << inSecond;
  }
}

TEST(Presentation, PacedAtTwiceTheMachinesRateShowsEachFrameTwice) {
  // 140.17 Hz, exactly twice 125875/1796, from a refresh that is not on a frame's start.
  for (uint64_t phase : {uint64_t{0}, uint64_t{1000}, pc::DotsPerFrame / 2 - 1}) {
    const std::vector<uint64_t> shown = PacedShows(RefreshTiming{2 * 125875, 1796, phase}, RunFrames);
    std::vector<int> timesShown(RunFrames, 0);
    for (uint64_t frame : shown) ++timesShown[frame];
    for (uint64_t m = 1; m < RunFrames; ++m) ASSERT_EQ(timesShown[m], 2) << "frame " << m << ", phase " << phase;
    for (size_t k = 1; k < shown.size(); ++k) ASSERT_LE(shown[k - 1], shown[k]) << k;
  }
}

TEST(Presentation, ExactShowsEveryMachineFrameOnceAtItsOwnTime) {
  uint64_t last = 0;
  for (uint64_t m = 0; m < RunFrames; ++m) {
    const uint64_t moment = ExactMoment(m);
    if (m > 0) {
      ASSERT_EQ(moment - last, pc::DotsPerFrame) << m;
    }
    last = moment;
    ASSERT_NEAR(static_cast<double>(moment) / pc::DotsPerSecond, m / MachineRate, 1e-9) << m;
    // What goes out at that moment is that frame and no other.
    ASSERT_EQ(PacedFrame(moment), m);
    ASSERT_EQ(BegunBy(static_cast<double>(moment) / pc::DotsPerSecond), m);
  }
  // A display at the machine's own rate, paced, shows the same: each frame once.
  const std::vector<uint64_t> shown = PacedShows(RefreshTiming{125875, 1796, 0}, RunFrames);
  ASSERT_EQ(shown.size(), RunFrames);
  for (uint64_t m = 0; m < RunFrames; ++m) ASSERT_EQ(shown[m], m);
}

TEST(Presentation, AutoIsExactWithinHalfAPercentOfTheMachinesRateTimesK) {
  const struct {
    double Hertz;
    PresentMode Chosen;
  } cases[] = {
      {0, PresentMode::Exact},  // the display's rate unknown: today's presentation
      {60, PresentMode::Paced},  {75, PresentMode::Paced},  {120, PresentMode::Paced}, {144, PresentMode::Paced},
      {165, PresentMode::Paced}, {240, PresentMode::Paced}, {70, PresentMode::Exact},  {70.086, PresentMode::Exact},
      {140, PresentMode::Exact}, {210.26, PresentMode::Exact}, {280.3, PresentMode::Exact},
      {35.04, PresentMode::Paced},  // half the machine's rate is no multiple
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenPresentMode(PresentMode::Auto, c.Hertz), c.Chosen) << c.Hertz;
  // Both sides of each boundary, for k = 1 to 4.
  for (int k = 1; k <= 4; ++k)
    for (double side : {-1.0, 1.0}) {
      const double inside = k * MachineRate * (1 + side * 0.0049), outside = k * MachineRate * (1 + side * 0.0051);
      EXPECT_EQ(ChosenPresentMode(PresentMode::Auto, inside), PresentMode::Exact) << inside;
      EXPECT_EQ(ChosenPresentMode(PresentMode::Auto, outside), PresentMode::Paced) << outside;
      EXPECT_TRUE(NearMachineMultiple(inside)) << inside;
      EXPECT_FALSE(NearMachineMultiple(outside)) << outside;
    }
  // A mode asked for stays, whatever the display.
  for (PresentMode asked : {PresentMode::Exact, PresentMode::Paced, PresentMode::Blend})
    for (double hertz : {0.0, 60.0, 70.086, 144.0}) EXPECT_EQ(ChosenPresentMode(asked, hertz), asked) << hertz;
}

TEST(Presentation, BlendWeightsSumToOneAndMixAsTheCaptureDoes) {
  // Each refresh's weights sum to one; on displays slower than the machine every machine frame
  // is in exactly one refresh, on faster ones a refresh with none begun shows the one under way.
  for (const RefreshTiming& timing : {RefreshTiming{30, 1, 0}, RefreshTiming{60, 1, 0}, RefreshTiming{50, 1, 777},
                                      RefreshTiming{144, 1, 0}, RefreshTiming{165, 1, 12345}}) {
    const bool faster = timing.Numerator > MachineRate * timing.Denominator;
    std::vector<int> inRefreshes(RunFrames, 0);
    for (uint64_t k = 0;; ++k) {
      const uint64_t from = RefreshMoment(k, timing), to = RefreshMoment(k + 1, timing);
      const BlendSpan span = BlendedFrames(from, to);
      if (span.End() > RunFrames) break;
      ASSERT_NEAR(span.Weight() * static_cast<double>(span.Count), 1.0, 1e-12);
      // The frames are those begun from the one under way at the refresh up to its end.
      const double start = static_cast<double>(from) / pc::DotsPerSecond, end = static_cast<double>(to) / pc::DotsPerSecond;
      ASSERT_EQ(span.First, BegunBy(start)) << k;
      if (!faster) {
        ASSERT_EQ(span.End(), BegunBy(end)) << k;
      } else {
        ASSERT_EQ(span.Count, 1u) << k;
      }
      for (uint64_t m = span.First; m < span.End(); ++m) ++inRefreshes[m];
    }
    if (!faster) {
      for (uint64_t m = PacedFrame(timing.PhaseDots); m + 8 < RunFrames; ++m)
        ASSERT_EQ(inRefreshes[m], 1) << timing.Numerator << " Hz, frame " << m;
    }
  }
  // The capture's --blend at 30 and at 60 writes what the spans mix.
  for (const FrameRate rate : {FrameRate{30, 1}, FrameRate{60, 1}}) {
    const std::vector<uint64_t> written = CaptureWrites(rate, true, 1000);
    const double fps = static_cast<double>(rate.Numerator);
    ASSERT_EQ(written.size(), VideoFramesOf(1000, rate));
    for (size_t k = 0; k + 1 < written.size(); ++k) {
      const BlendSpan span = BlendedFrames(RefreshMoment(k, VideoTiming(rate)), RefreshMoment(k + 1, VideoTiming(rate)));
      // Low and high bytes are mixed one by one, as the capture mixes every byte of a picture.
      uint32_t low = 0, high = 0;
      for (uint64_t m = span.First; m < span.End(); ++m) {
        low += m & 255;
        high += static_cast<uint32_t>(m >> 8);
      }
      const auto count = static_cast<uint32_t>(span.Count);
      ASSERT_EQ(written[k], MixedByte(low, count) + 256u * MixedByte(high, count)) << fps << " frame " << k;
      // And from the screen's side: the frames begun while video frame k is shown, averaged.
      EXPECT_EQ(span.First, BegunBy(k / fps));
      EXPECT_EQ(span.End(), BegunBy((k + 1) / fps));
    }
  }
}

TEST(Presentation, RefreshMeterFollowsADisplayWhoseClockIsOff) {
  // Displays at 60 and 144 Hz, 0.1 % fast or slow, woken up to 1 ms late (now and then 6 ms),
  // one refresh in fifty missed; the meter's rate and next refresh are the display's.
  std::mt19937 random(34);
  std::uniform_real_distribution<double> late(0, 0.001 * pc::DotsPerSecond), rare(0, 1);
  for (double nominal : {60.0, 144.0})
    for (double error : {-0.001, 0.001}) {
      const double period = pc::DotsPerSecond / nominal * (1 + error);
      RefreshMeter meter(nominal);
      const double phase = 0.3 * period + 1e6;
      for (int k = 0; k < 2000; ++k) {
        if (k % 50 == 49) continue;
        const double wake = phase + k * period + (rare(random) < 0.02 ? 6 * late(random) : late(random));
        meter.Woke(static_cast<uint64_t>(wake));
        if (k < 300) continue;
        ASSERT_NEAR(meter.PeriodDots(), period, period * 2e-4) << nominal << " Hz " << error << ", refresh " << k;
        const RefreshTiming timing = meter.Timing();
        const double next = phase + (k + 1) * period;
        ASSERT_NEAR(static_cast<double>(RefreshMoment(1, timing)), next, 0.0005 * pc::DotsPerSecond)
            << nominal << " Hz " << error << ", refresh " << k;
      }
    }
}

}  // namespace

namespace {

TEST(Presentation, PacedOnAMeasuredSixtyHertzDisplayDropsAsEvenly) {
  // The loop's side: a 60 Hz display 0.1 % off, the loop woken up to 1 ms late after each
  // refresh (now and then 4 ms more), the next refresh foretold by the meter and paced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> late(0, 0.001 * pc::DotsPerSecond), rare(0, 1);
  for (double error : {-0.001, 0.001}) {
    const double period = pc::DotsPerSecond / (60 * (1 + error));
    RefreshMeter meter(60);
    std::vector<int> timesShown(RunFrames, 0);
    uint64_t first = 0, previous = 0;
    for (uint64_t k = 0;; ++k) {
      const double moment = 5e5 + k * period;
      meter.Woke(static_cast<uint64_t>(moment + late(random) + (rare(random) < 0.02 ? 4 * late(random) : 0)));
      const uint64_t frame = PacedFrame(RefreshMoment(1, meter.Timing()));
      if (frame >= RunFrames) break;
      if (k == 30) first = frame;
      if (k >= 30) {
        ASSERT_GE(frame, previous) << "refresh " << k << " went back";
        ++timesShown[frame];
      }
      previous = frame;
    }
    uint64_t lastDrop = 0;
    size_t drops = 0;
    for (uint64_t m = first; m + 2 < previous; ++m) {
      ASSERT_LE(timesShown[m], 1) << "frame " << m << " shown twice, error " << error;
      if (timesShown[m] != 0) continue;
      if (drops > 0) {
        ASSERT_TRUE(m - lastDrop == 6 || m - lastDrop == 7) << "drops at " << lastDrop << " and " << m << ", error " << error;
      }
      ++drops;
      lastDrop = m;
    }
    EXPECT_NEAR(static_cast<double>(drops) / (previous - first), 1 - 60 * (1 + error) / MachineRate, 2e-3);
  }
}

}  // namespace
