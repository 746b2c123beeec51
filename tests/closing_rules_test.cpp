// The end of the show as the DAC shows it: the scene's fade to black one unit every other
// frame, whether run alone or under a moving swarm, with the logo's colours spared; then the
// credits fading in over 64 frames to the text mode's own colours, the cursor under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/screen_watch.h"
#include "video/video_mode.h"

namespace {

bool Spared(int entry) { return entry == 0 || (entry >= 2 && entry <= 15); }

// After `steps` fade steps each fading component shows `steps` below where it started, or 0.
void ExpectFaded(const DacState& start, const DacState& now, int steps, const std::string& what) {
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const int expected = Spared(i) ? start[i][c] : std::max(0, start[i][c] - steps);
      ASSERT_EQ(now[i][c], expected) << what << ": after " << steps << " steps, entry " << i << " component " << c;
    }
}

const Sight* SightWithRetraces(const ScreenWatch& w, uint32_t retraces) {
  for (const Sight& s : w.Sights)
    if (s.Retraces == retraces) return &s;
  return nullptr;
}

TEST(SceneFadeOut, AloneItStepsEveryOtherFrameForSixtyFourSteps) {
  ScreenWatch w;
  ASSERT_EQ(WatchIntro(w, 7, 450), 0);  // Esc in page 2's fade-out
  const Mark* fade = w.Find("FadeOutAll");
  const Mark* slide = w.Find("SlideLogoOut");
  ASSERT_NE(fade, nullptr);
  ASSERT_NE(slide, nullptr);
  ASSERT_EQ(slide->Next, fade->Next + 128);
  const DacState start = w.Sights[fade->Next].Dac;
  for (int i = 1; i <= 18; ++i) EXPECT_GT(start[i][0] + start[i][1] + start[i][2], 0) << "entry " << i << " is lit before";
  // Each step waits for two retraces, then writes: frame j shows j / 2 steps.
  for (int j = 0; j <= 128; ++j) ExpectFaded(start, w.Sights[fade->Next + j].Dac, j / 2, "frame " + std::to_string(j));
}

TEST(SceneFadeOut, UnderASwarmItStepsFromTheSecondFrameThatSeesEsc) {
  ScreenWatch probe;
  ASSERT_EQ(WatchIntro(probe, 7, 0, 1000), 0);
  const Mark* swarm = probe.Find("RunSwarm");
  ASSERT_NE(swarm, nullptr);
  for (uint32_t into : {40u, 300u, 520u}) {  // entering, resting, leaving
    ScreenWatch w;
    const uint32_t esc = swarm->Retraces + into;
    ASSERT_EQ(WatchIntro(w, 7, esc), 0);
    EXPECT_EQ(w.Find("FadeOutAll"), nullptr);
    const Sight* first = SightWithRetraces(w, esc - 1);  // the frame whose retrace brings Esc
    ASSERT_NE(first, nullptr);
    const size_t f0 = static_cast<size_t>(first - w.Sights.data());
    const DacState start = first->Dac;
    // The c-th frame after it shows c calls of the fade: a step on every second call.
    for (int c = 0; c <= 128; ++c)
      ExpectFaded(start, w.Sights[f0 + c].Dac, c / 2, "Esc " + std::to_string(into) + " frames in, call " + std::to_string(c));
    const Mark* slide = w.Find("SlideLogoOut");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->Next, f0 + 128);
  }
}

TEST(CreditsFadeIn, RisesOneUnitAFrameToTheTextModesOwnColours) {
  DacState standard{};
  RunOnMachine([&] {
    SetVideoMode(TextVideoMode);
    standard = ReadDac();
  });
  ScreenWatch w;
  ASSERT_EQ(WatchIntro(w, 7, 450), 0);
  const DacState last = ReadDac();
  const pc::DisplayView view = pc::Display();
  EXPECT_EQ(view.Mode, TextVideoMode);
  EXPECT_EQ(view.CursorColumn, 0);
  EXPECT_EQ(view.CursorRow, 21);
  EXPECT_EQ(last, standard);
  const Mark* fade = w.Find("TextFadeIn");
  ASSERT_NE(fade, nullptr);
  ASSERT_EQ(w.Sights.size(), fade->Next + 64) << "the run ends with the 64th step";
  for (int k = 0; k < 64; ++k)
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(w.Sights[fade->Next + k].Dac[i][c], std::max(0, standard[i][c] - 64 + k))
            << "after " << k << " steps, entry " << i << " component " << c;
}

}  // namespace
