// The page fades as the DAC shows them, step by step: which of the three text entries moves
// at which step, by one unit toward its target, and nothing else in the palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screen_watch.h"

namespace {

constexpr int Outline = 19, Fill = 20, Shadow = 21;
constexpr int Panel[3] = {6, 16, 19};

struct Fade {
  const char* Event;
  // The targets of entries 19, 20, 21 and whether each moves at step s.
  int Target[3][3];
  bool (*Moves)(int entry, int s);
};

const Fade Out = {"FadeOutPage",
                  {{6, 16, 19}, {6, 16, 19}, {6, 16, 19}},
                  [](int entry, int s) {
                    if (entry == Outline) return s % 3 == 2;
                    if (entry == Shadow) return s == 10 || s == 20 || s == 30;
                    return true;
                  }};
const Fade In = {"FadeInPage",
                 {{2, 7, 10}, {47, 56, 60}, {5, 13, 16}},
                 [](int entry, int s) {
                   if (entry == Outline) return s % 3 == 0;
                   if (entry == Shadow) return s == 0 || s == 10 || s == 20;
                   return true;
                 }};

// The first pages, up to the end of page 7's swarm: plain pages and swarm pages.
const ScreenWatch& WatchedRun() {
  static ScreenWatch watch;
  static const int exitCode = [] {
    watch.KeepFrom = {"FadeOutPage"};
    watch.KeepUntil = {"FadeInPage"};
    return WatchIntro(watch, 11, 0, 3200);
  }();
  EXPECT_EQ(exitCode, 0);
  return watch;
}

// The DAC after step s of the fade that begins at sight n0 (s = -1: before its first step).
// Each step waits for the retrace, then writes: the next move of the clock shows it.
const DacState& AfterStep(const ScreenWatch& w, size_t n0, int s) { return w.Sights[n0 + s + 1].Dac; }

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

void CheckSchedule(const Fade& fade, int occurrence) {
  const ScreenWatch& w = WatchedRun();
  const Mark* mark = w.Find(fade.Event, occurrence);
  ASSERT_NE(mark, nullptr) << fade.Event << " " << occurrence;
  const size_t n0 = mark->Next;
  const std::string what = std::string(fade.Event) + " #" + std::to_string(occurrence);
  ASSERT_LT(n0 + 43, w.Sights.size());
  int lastMove = -1;
  for (int s = 0; s <= 41; ++s) {
    const DacState& before = AfterStep(w, n0, s - 1);
    const DacState& after = AfterStep(w, n0, s);
    for (int e = Outline; e <= Shadow; ++e)
      for (int c = 0; c < 3; ++c) {
        const int toward = Sign(fade.Target[e - Outline][c] - before[e][c]);
        const int expected = fade.Moves(e, s) ? toward : 0;
        ASSERT_EQ(after[e][c] - before[e][c], expected) << what << " step " << s << " entry " << e << " component " << c;
        if (expected != 0) lastMove = s;
      }
    for (int i = 0; i < 256; ++i)
      if (i < Outline || i > Shadow) {
        ASSERT_EQ(after[i], before[i]) << what << " step " << s << " moved entry " << i;
      }
  }
  EXPECT_EQ(lastMove, 40) << what;
  // Step 41 moved nothing, so the fade ended with it: whatever follows starts at the next retrace.
  for (int e = Outline; e <= Shadow; ++e)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(AfterStep(w, n0, 41)[e][c], fade.Target[e - Outline][c]) << what;
  size_t following = 0;
  for (const Mark& m : w.Marks)
    if (m.Next > mark->Next && (m.Event == "FadeInPage" || m.Event == "HoldPage" || m.Event == "RunSwarm")) {
      following = m.Next;
      break;
    }
  EXPECT_EQ(following, mark->Next + 42) << what << " takes 42 retraces";
}

TEST(PageFadeSteps, EachTextEntryMovesOnlyOnItsScheduledSteps) {
  // The first fade-out starts from colours the DAC does not show yet; every later one, and
  // every fade-in, starts from what is on display.
  for (int occurrence = 1; occurrence <= 7; ++occurrence) CheckSchedule(Out, occurrence);
  for (int occurrence = 0; occurrence <= 7; ++occurrence) CheckSchedule(In, occurrence);
}

TEST(PageFadeSteps, TheColoursPassTheseValuesOnTheWay) {
  const struct {
    const Fade* F;
    int Step, Entry;
    uint8_t R, G, B;
  } cases[] = {
      // Fade-out: the outline's red arrives at step 11, its green and blue at 26.
      {&Out, 8, Outline, 5, 10, 13},  {&Out, 11, Outline, 6, 11, 14}, {&Out, 23, Outline, 6, 15, 18},
      {&Out, 26, Outline, 6, 16, 19}, {&Out, 38, Fill, 8, 17, 21},    {&Out, 39, Fill, 7, 16, 20},
      {&Out, 40, Fill, 6, 16, 19},    {&Out, 9, Shadow, 5, 13, 16},   {&Out, 10, Shadow, 6, 14, 17},
      {&Out, 20, Shadow, 6, 15, 18},  {&Out, 30, Shadow, 6, 16, 19},
      // Fade-in: the shadow drops at once and at the 11th and 21st step.
      {&In, 0, Outline, 5, 15, 18},   {&In, 6, Outline, 3, 13, 16},   {&In, 9, Outline, 2, 12, 15},
      {&In, 21, Outline, 2, 8, 11},   {&In, 24, Outline, 2, 7, 10},   {&In, 0, Fill, 7, 17, 20},
      {&In, 39, Fill, 46, 56, 59},    {&In, 40, Fill, 47, 56, 60},    {&In, 0, Shadow, 5, 15, 18},
      {&In, 9, Shadow, 5, 15, 18},    {&In, 10, Shadow, 5, 14, 17},   {&In, 20, Shadow, 5, 13, 16},
  };
  const ScreenWatch& w = WatchedRun();
  for (const auto& c : cases) {
    const Mark* mark = w.Find(c.F->Event, 1);
    ASSERT_NE(mark, nullptr);
    const auto& e = AfterStep(w, mark->Next, c.Step)[c.Entry];
    EXPECT_EQ(e[0], c.R) << c.F->Event << " step " << c.Step << " entry " << c.Entry;
    EXPECT_EQ(e[1], c.G) << c.F->Event << " step " << c.Step << " entry " << c.Entry;
    EXPECT_EQ(e[2], c.B) << c.F->Event << " step " << c.Step << " entry " << c.Entry;
  }
}

TEST(PageFadeSteps, TheTextIsDrawnWhileItLooksLikeThePanel) {
  // At each page's fade-in the text is on the screen and all three text colours show the panel.
  const ScreenWatch& w = WatchedRun();
  int pages = 0;
  for (const Mark& m : w.Marks) {
    if (m.Event != "FadeInPage") continue;
    ++pages;
    for (int e = Outline; e <= Shadow; ++e)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m.Dac[e][c], Panel[c]) << "page " << pages << " entry " << e;
    int ink = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 150; x < 320; ++x) ink += m.Graphics[320 * y + x] == Fill;
    EXPECT_GT(ink, 0) << "page " << pages;
  }
  EXPECT_GE(pages, 8);
}

// The panel's pixels of colour `from` turned into `to`; every other pixel as it was.
void ExpectRecoloured(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, uint8_t from,
                      uint8_t to, const std::string& what) {
  for (int p = 0; p < 64000; ++p) {
    const bool panel = p % 320 >= 150;
    const uint8_t expected = panel && before[p] == from ? to : before[p];
    ASSERT_EQ(after[p], expected) << what << ", pixel " << p % 320 << "," << p / 320;
  }
}

TEST(PageFadeSteps, ShadowsMoveTo172AfterTheFadeInAndBackTo21BeforeTheFadeOut) {
  const ScreenWatch& w = WatchedRun();
  int parked = 0, returned = 0;
  for (size_t m = 0; m + 1 < w.Marks.size(); ++m) {
    const Mark& mark = w.Marks[m];
    if (mark.Event == "FadeInPage") {
      // Drawn in 21; held in 172, which shows the same colour.
      const Mark& held = w.Marks[m + 1];
      ASSERT_TRUE(held.Event == "HoldPage" || held.Event == "RunSwarm") << held.Event;
      int shadows = 0;
      for (int p = 0; p < 64000; ++p) shadows += p % 320 >= 150 && mark.Graphics[p] == Shadow;
      EXPECT_GT(shadows, 0);
      ExpectRecoloured(mark.Graphics, held.Graphics, Shadow, 172, "page " + std::to_string(++parked) + " held");
      for (int c = 0; c < 3; ++c) EXPECT_EQ(held.Dac[Shadow][c], held.Dac[172][c]);
    }
    if (mark.Event == "FadeOutPage" && mark.Next + 42 < w.Sights.size()) {
      // The fade-out sees the shadows in 21 from its first frame to its last.
      const std::string what = "fade-out " + std::to_string(++returned);
      ExpectRecoloured(mark.Graphics, w.Sights[mark.Next].Graphics, 172, Shadow, what);
      for (int s = 1; s < 42; ++s) ASSERT_EQ(w.Sights[mark.Next + s].Graphics, w.Sights[mark.Next].Graphics) << what << " step " << s;
    }
  }
  EXPECT_GE(parked, 8);
  EXPECT_GE(returned, 8);
}

}  // namespace
