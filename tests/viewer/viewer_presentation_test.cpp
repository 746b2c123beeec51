// How the viewer's host presents on the display its platform describes: the mode auto picks
// from the display's rate, and the pictures each mode shows, checked against the capture's
// rule for the same rate. A small program stands in for the intro: it waits for the retrace
// and counts, so every machine frame is finished at a frame boundary of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/common/watching/frame_clock.h"
#include "host/common/watching/frame_rate.h"
#include "host/common/watching/presentation.h"
#include "host/common/watching/replay_session.h"
#include "host/common/watching/viewer.h"
#include "host/headless/scripted_viewer.h"
#include "pc/pc.h"

namespace {

constexpr uint32_t Frames = 700;  // ten seconds of the machine's frames

void Counting() {
  for (uint32_t i = 0; i < Frames; ++i) pc::WaitForVerticalRetrace();
}

constexpr double FrameMs = 1000.0 * pc::DotsPerFrame / pc::DotsPerSecond;

struct Watched {
  std::vector<ScriptedViewer::Shown> Pictures;  // those the run's frames put up, in order
  std::vector<ScriptedViewer::Told> Told;
};

// A run of the counting program on a display of `hertz`, which can wait for its refresh or
// not, with `asked`; `changeAt` (a retrace, 0: never) the display becomes one of `newHertz`.
Watched Watch(double hertz, bool canWait, PresentMode asked, uint32_t changeAt = 0, double newHertz = 0) {
  ReplaySession session(1);
  ViewerScreen screen;
  Viewer viewer(session, screen);
  struct Changing : ScriptedViewer {
    using ScriptedViewer::ScriptedViewer;
    uint32_t ChangeAt = 0;
    double NewHertz = 0;
    void AtRetrace(uint32_t count) override {
      if (count != ChangeAt) return;
      DisplayGiven.Hertz = NewHertz;
      Host.DisplayChanged();
    }
  } host(viewer);
  host.DisplayGiven = {hertz, canWait};
  host.ChangeAt = changeAt;
  host.NewHertz = newHertz;
  host.KeepShown = true;
  host.Host.AskPresentMode(asked);
  host.Host.BeginRun();
  pc::RunProgram(Counting, host.Host, session.Settings(pc::MachineSettings{}));
  Watched watched;
  // The first picture goes up before the first wait (the screen as the program starts).
  for (const ScriptedViewer::Shown& shown : host.ShownPictures)
    if (shown.WallMs > 0) watched.Pictures.push_back(shown);
  watched.Told = host.Presentations;
  return watched;
}

// The frames of the pictures that went out, in order.
std::vector<uint64_t> FramesOut(const Watched& watched) {
  std::vector<uint64_t> frames;
  for (const ScriptedViewer::Shown& shown : watched.Pictures)
    if (shown.Moment.Goes) frames.push_back(shown.Moment.Frame);
  return frames;
}

// The first refresh at or after `wallMs` on a display of `hertz` whose refresh 0 is at 0.
uint64_t RefreshAtOrAfter(double wallMs, double hertz) {
  return static_cast<uint64_t>(std::ceil(wallMs * hertz / 1000.0 - 1e-6));
}

}  // namespace

TEST(ViewerPresentation, AutoIsExactNearTheMachinesRateOrAMultipleElsePacedAndVsyncOnlyWhereItWaits) {
  struct Case {
    double Hertz;
    bool CanWait;
    PresentMode Asked, Chosen;
    bool InStep;
  } cases[] = {
      {70.086, true, PresentMode::Auto, PresentMode::Exact, false},
      {140.17, true, PresentMode::Auto, PresentMode::Exact, false},
      {0, true, PresentMode::Auto, PresentMode::Exact, false},  // a rate nobody knows: today's way
      {60, true, PresentMode::Auto, PresentMode::Paced, true},
      {144, true, PresentMode::Auto, PresentMode::Paced, true},
      {60, false, PresentMode::Auto, PresentMode::Paced, false},  // the plain path: by the clock
      {60, true, PresentMode::Exact, PresentMode::Exact, false},
      {70.086, true, PresentMode::Paced, PresentMode::Paced, true},
      {75, true, PresentMode::Blend, PresentMode::Blend, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Hertz) + " Hz asked " + PresentModeName(c.Asked));
    const Watched watched = Watch(c.Hertz, c.CanWait, c.Asked);
    ASSERT_EQ(watched.Told.size(), 1u);
    EXPECT_EQ(watched.Told[0].Mode, c.Chosen);
    EXPECT_EQ(watched.Told[0].InStep, c.InStep);
    EXPECT_EQ(watched.Told[0].Hertz, c.Hertz);
  }
}

TEST(ViewerPresentation, ExactShowsEveryMachineFrameOnceAtItsOwnTime) {
  const Watched watched = Watch(60, true, PresentMode::Exact);
  ASSERT_EQ(watched.Pictures.size(), Frames);
  for (uint64_t f = 0; f < Frames; ++f) {
    const ScriptedViewer::Shown& shown = watched.Pictures[f];
    ASSERT_EQ(shown.Moment.Frame, f);
    EXPECT_TRUE(shown.Moment.Goes);
    EXPECT_FALSE(shown.Moment.Mixed);
    // Frame f goes out as it is finished, when the clock crosses frame f + 1.
    EXPECT_NEAR(shown.WallMs, (f + 1) * FrameMs, 1e-6) << "frame " << f;
  }
}

TEST(ViewerPresentation, PacedAt60ShowsAtEachRefreshWhatTheCapturesFps60WritesForIt) {
  FrameRate sixty;
  ASSERT_TRUE(ParseFrameRate("60", sixty));
  for (const bool canWait : {false, true}) {
    SCOPED_TRACE(canWait ? "vsync" : "by the clock");
    const Watched watched = Watch(60, canWait, PresentMode::Paced);
    std::vector<uint64_t> out;
    for (const ScriptedViewer::Shown& shown : watched.Pictures) {
      ASSERT_TRUE(shown.Moment.Goes);
      // Ready before the refresh it is for, and the frame the capture's video frame of that
      // refresh shows, one frame earlier as in exact (frame f shows from frame f + 1 on).
      const uint64_t k = RefreshAtOrAfter(shown.WallMs, 60);
      EXPECT_EQ(shown.Moment.Frame + 1, MachineFrameOf(k, sixty)) << "refresh " << k;
      out.push_back(shown.Moment.Frame);
    }
    // Every refresh of the run has its picture.
    const uint64_t refreshes = RefreshAtOrAfter(Frames * FrameMs, 60);
    EXPECT_GE(out.size() + 2, refreshes);
    EXPECT_LE(out.size(), refreshes);
    // One frame in six or seven dropped, never two together.
    size_t lastDrop = 0;
    for (size_t i = 1; i < out.size(); ++i) {
      const uint64_t step = out[i] - out[i - 1];
      ASSERT_TRUE(step == 1 || step == 2) << "at " << i << ": " << out[i - 1] << " then " << out[i];
      if (step != 2) continue;
      if (lastDrop != 0) {
        EXPECT_GE(i - lastDrop, 5u) << "drops at " << lastDrop << " and " << i;
        EXPECT_LE(i - lastDrop, 7u) << "drops at " << lastDrop << " and " << i;
      }
      lastDrop = i;
    }
    EXPECT_NE(lastDrop, 0u);
  }
}

TEST(ViewerPresentation, PacedAtTwiceTheMachinesRateShowsEveryFrameAndAutoThereIsExact) {
  const Watched paced = Watch(2 * MachineHertz, true, PresentMode::Paced);
  const std::vector<uint64_t> out = FramesOut(paced);
  ASSERT_GE(out.size(), Frames - 2);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], out[0] + i);  // each once: the display shows it twice
  EXPECT_EQ(Watch(2 * MachineHertz, true, PresentMode::Auto).Told.at(0).Mode, PresentMode::Exact);
}

TEST(ViewerPresentation, BlendMixesIntoEachRefreshTheFramesTheCapturesBlendGivesItsSpan) {
  const double hertz = 60;
  const Watched watched = Watch(hertz, false, PresentMode::Blend);
  uint32_t mixed = 0;
  uint64_t lastRefresh = 0, refreshesOut = 0;
  for (const ScriptedViewer::Shown& shown : watched.Pictures) {
    ASSERT_TRUE(shown.Moment.Mixed);
    mixed += shown.Moment.Frames;
    if (!shown.Moment.Goes) continue;
    const uint64_t k = RefreshAtOrAfter(shown.WallMs, hertz);
    const uint64_t from = RefreshMoment(lastRefresh, RefreshTiming{60, 1, 0});
    const uint64_t to = RefreshMoment(k, RefreshTiming{60, 1, 0});
    if (refreshesOut > 0) {  // the first holds the frames since the start
      const BlendSpan span = BlendedFrames(from, to);
      EXPECT_EQ(mixed, span.Count) << "refresh " << k;
      EXPECT_EQ(shown.Moment.Frame + 1, span.End()) << "refresh " << k;
    }
    mixed = 0;
    lastRefresh = k;
    ++refreshesOut;
  }
  EXPECT_GE(refreshesOut, 590u);
}

TEST(ViewerPresentation, ADisplayOfAnotherRateIsAskedAgainAndAutoChoosesAgain) {
  const Watched watched = Watch(60, true, PresentMode::Auto, 300, 70.086);
  ASSERT_EQ(watched.Told.size(), 2u);
  EXPECT_EQ(watched.Told[0].Mode, PresentMode::Paced);
  EXPECT_EQ(watched.Told[1].Mode, PresentMode::Exact);
  EXPECT_FALSE(watched.Told[1].InStep);
  // From the change on every frame goes out.
  const std::vector<uint64_t> out = FramesOut(watched);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.back(), Frames - 1);
  size_t firstExact = out.size() - 1;
  while (firstExact > 0 && out[firstExact - 1] + 1 == out[firstExact]) --firstExact;
  EXPECT_LE(out[firstExact], 301u);
}
