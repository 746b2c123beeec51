// The page cycle and its effects, counted in retraces: page fades, holds, swarm runs, the
// closing fade, and the Esc paths through them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/scene.h"
#include "control/keyboard.h"
#include "control/page_cycle.h"
#include "control/startup.h"
#include "effects/dot_swarm.h"
#include "effects/fade_out.h"
#include "effects/font_renderer.h"
#include "effects/page_fades.h"
#include "effects/presentation_state.h"
#include "effects/wave_tables.h"
#include "tests/machine_runner.h"
#include "video/palette.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

// The graphics scene as the page cycle finds it: built-in palette shown, panel in 176.
void PrepareScene() {
  ResetKeyboardHook();
  InstallKeyboardHook();
  ResetFadeOut();
  ResetPageCycle();
  ResetDotSwarm();
  LoadScenePalette();
  FillPageTable();
  BuildWaveTables();
  SetVideoMode(GraphicsVideoMode);
  for (int i = 0; i < 256; ++i)
    SetColor(static_cast<uint8_t>(i), Shown(ScenePalette[i][0]), Shown(ScenePalette[i][1]), Shown(ScenePalette[i][2]));
  for (int16_t y = 0; y < 200; ++y)
    for (int16_t x = 0; x < 320; ++x) PutPixel(x, y, x < 150 ? 1 : 176, ScreenSurface);
}

uint32_t RetracesOf(const std::function<void()>& step) {
  const uint32_t start = pc::RetraceCount();
  step();
  return pc::RetraceCount() - start;
}

TEST(PageFades, EachTakesFortyTwoRetracesAndEndsOnItsTargets) {
  uint32_t out = 0, in = 0, again = 0;
  int8_t afterOut[3][3], afterIn[3][3];
  RunOnMachine([&] {
    PrepareScene();
    in = RetracesOf(FadeInPage);      // from the built-in values nothing moves: one step
    SetColor(19, 6, 16, 19);
    for (int e = 19; e <= 21; ++e)
      for (int c = 0; c < 3; ++c) ScenePalette[e][c] = static_cast<int8_t>(c == 0 ? 6 : c == 1 ? 16 : 19);
    in = RetracesOf(FadeInPage);
    std::memcpy(afterIn, ScenePalette[19], 9);
    out = RetracesOf(FadeOutPage);
    std::memcpy(afterOut, ScenePalette[19], 9);
    again = RetracesOf(FadeOutPage);
  });
  EXPECT_EQ(in, 42u);
  EXPECT_EQ(out, 42u);
  EXPECT_EQ(again, 1u);  // a second fade-out moves nothing, costing one step
  const int8_t in19[3] = {2, 7, 10}, in20[3] = {47, 56, 60}, in21[3] = {5, 13, 16}, panel[3] = {6, 16, 19};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(afterIn[0][c], in19[c]);
    EXPECT_EQ(afterIn[1][c], in20[c]);
    EXPECT_EQ(afterIn[2][c], in21[c]);
    for (int e = 0; e < 3; ++e) EXPECT_EQ(afterOut[e][c], panel[c]);
  }
}

TEST(PageFades, ShadowsSwapAndThePanelClearsInsideColumns150To319Only) {
  std::vector<uint8_t> after;
  RunOnMachine([&] {
    PrepareScene();
    PutPixel(149, 10, 172, ScreenSurface);  // outside the panel: never recoloured
    PutPixel(149, 11, 21, ScreenSurface);
    PutPixel(200, 10, 21, ScreenSurface);   // a shadow in the panel
    FadeInPage();
    EXPECT_EQ(GetPixel(200, 10, ScreenSurface), 172);
    EXPECT_EQ(GetPixel(149, 11, ScreenSurface), 21);
    PutPixel(250, 50, 172, ScreenSurface);  // any 172 in the panel fades as a shadow
    PutPixel(260, 60, 200, ScreenSurface);
    FadeOutPage();
    after.assign(ScreenSurface, ScreenSurface + 64000);
  });
  EXPECT_EQ(after[320 * 10 + 149], 172);
  EXPECT_EQ(after[320 * 11 + 149], 21);
  for (int y = 0; y < 200; ++y)
    for (int x = 150; x < 320; ++x) ASSERT_EQ(after[320 * y + x], 176) << x << "," << y;
}

TEST(HoldPage, HoldsOneRetraceLessThanItsValueAndWraps) {
  const struct { uint8_t hold; uint32_t retraces; } cases[] = {{20, 19}, {2, 1}, {255, 254}, {1, 256}, {0, 255}};
  for (const auto& c : cases) {
    uint32_t taken = 0;
    RunOnMachine([&] {
      PrepareScene();
      taken = RetracesOf([&] { HoldPage(c.hold); });
      EXPECT_EQ(HoldCounter, 1);
    });
    EXPECT_EQ(taken, c.retraces) << int(c.hold);
  }
}

TEST(HoldPage, EscEndsTheHoldAtTheEndOfTheCurrentRetrace) {
  CaptureHost host;
  ScriptedKey esc;
  ASSERT_TRUE(ParseScriptedKey("esc@5", esc));
  host.Keys.Add(esc);
  uint32_t taken = 0;
  RunWithHost([&] {
    PrepareScene();
    taken = RetracesOf([] { HoldPage(150); });
  }, host);
  EXPECT_EQ(taken, 5u);
}

TEST(RunSwarm, RunsHoldPlus370FramesAndLeavesThePanelAsItFoundIt) {
  for (uint8_t hold : {uint8_t{160}, uint8_t{255}, uint8_t{2}}) {
    uint32_t frames = 0;
    std::vector<uint8_t> before, after;
    RunOnMachine([&] {
      PrepareScene();
      // Text on the panel and a few ramp colours for the dots to brighten.
      PageFirstLine = 4;
      DrawPage(4, 230, 55);
      for (int16_t x = 150; x < 320; x += 7) PutPixel(x, 120, 190, ScreenSurface);
      // Trails of an earlier run, already undone, so they change nothing now.
      before.assign(ScreenSurface, ScreenSurface + 64000);
      HoldCounter = 1;  // as at the start of every page
      frames = RetracesOf([&] { RunSwarm(hold); });
      EXPECT_EQ(SwarmOffset, -42);
      // The last 18 heads are still lit: the next run's first frames undo them.
      RunSwarm(hold);
      after.assign(ScreenSurface, ScreenSurface + 64000);
    });
    EXPECT_EQ(frames, hold + 370u) << int(hold);
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_EQ(changed, 0u) << "pixels left changed after swarm runs, hold " << int(hold);
  }
}

TEST(DotSwarm, ColumnZeroAndLowColoursAreNeverTouchedAndBrighteningWraps) {
  RunOnMachine([&] {
    PrepareScene();
    for (int16_t y = 0; y < 200; ++y) {
      PutPixel(0, y, 200, ScreenSurface);
      PutPixel(1, y, 143, ScreenSurface);
    }
    ResetDotSwarm();
    for (int i = 1; i <= DotCount; ++i) TrailX[i][1] = 0;
    SwarmOffset = -60;  // every head far left of the panel
    SeedDots();
    for (int frame = 0; frame < 40; ++frame) {
      MoveDots();
      ShiftTrails();
      DrawDots();
    }
    for (int16_t y = 0; y < 200; ++y) {
      ASSERT_EQ(GetPixel(0, y, ScreenSurface), 200);
      ASSERT_EQ(GetPixel(1, y, ScreenSurface), 143);
    }
  });
}

TEST(DotSwarm, SeedingNeverAcceptsEqualStepsOtherThanFour) {
  pc::MachineSettings seeded;
  seeded.Seeded = true;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    seeded.Seed = seed;
    RunOnMachine([] {
      pc::Randomize();
      for (int k = 0; k < 20; ++k) {
        SeedDots();
        ASSERT_GE(DotStepA, 4);
        ASSERT_LE(DotStepA, 13);
        ASSERT_GE(DotStepB, 4);
        ASSERT_LE(DotStepB, 13);
        ASSERT_TRUE(DotStepA != DotStepB || DotStepA == 4);
        ASSERT_EQ(DotPhaseA[64], static_cast<uint8_t>(DotStepA * 64));
        ASSERT_EQ(DotPhaseB[64], static_cast<uint8_t>(50 - DotStepB * 64));
      }
    }, seeded);
  }
}

TEST(FadeOut, StepsOnEverySecondCallAndSparesEntriesZeroAndTwoToFifteen) {
  RunOnMachine([] {
    PrepareScene();
    uint8_t before[256][3];
    for (int i = 0; i < 256; ++i) GetColor(static_cast<uint8_t>(i), before[i][0], before[i][1], before[i][2]);
    FadeStep();  // the first call only counts
    uint8_t r, g, b;
    GetColor(1, r, g, b);
    EXPECT_EQ(r, before[1][0]);
    for (int call = 2; call <= 127; ++call) FadeStep();
    EXPECT_EQ(IntroDone, 0);
    FadeStep();
    EXPECT_EQ(IntroDone, 1);
    for (int i = 0; i < 256; ++i) {
      GetColor(static_cast<uint8_t>(i), r, g, b);
      const bool spared = i == 0 || (i >= 2 && i <= 15);
      if (spared) {
        EXPECT_EQ(r, before[i][0]) << i;
        EXPECT_EQ(g, before[i][1]) << i;
        EXPECT_EQ(b, before[i][2]) << i;
      } else {
        EXPECT_EQ(r | g | b, 0) << i;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ScenePalette[i][c], static_cast<int8_t>(BuiltInScenePalette[i][c] - 64));
      }
    }
  });
}

TEST(FadeOut, FadeOutAllTakes128RetracesAndSetsIntroDone) {
  uint32_t taken = 0;
  RunOnMachine([&] {
    PrepareScene();
    IntroDone = 1;
    taken = RetracesOf(FadeOutAll);
    EXPECT_EQ(IntroDone, 1);
  });
  EXPECT_EQ(taken, 128u);
}

// Whole runs with Esc at chosen points: the loop's retrace arithmetic end to end.
int RetraceOfWithEsc(uint32_t escAt, const std::string& event, int occurrence = 0) {
  CaptureHost host;
  ScriptedKey esc;
  esc.MakeCode = 0x01;
  esc.Retrace = escAt;
  host.Keys.Add(esc);
  const RunResult run = RunWithHost(IntroMain, host);
  EXPECT_EQ(run.ExitCode, 0);
  return EventRetrace(run, event, occurrence);
}

TEST(RunPages, EscAtEachCheckPointEndsThePresentationAsCounted) {
  // Page 1 begins at 340: fade-out 42, fade-in 42, hold 19; page 2 then begins at 443.
  EXPECT_EQ(RetraceOfWithEsc(0, "FadeOutAll"), 382);
  // During page 1's fade-in: the fade-in completes, the hold ends after one retrace, and the
  // cycle, seeing Esc as it moves on from the page, fades everything out at once.
  EXPECT_EQ(RetraceOfWithEsc(400, "FadeOutAll"), 425);
  // In page 1's hold.
  EXPECT_EQ(RetraceOfWithEsc(430, "FadeOutAll"), 430);
  // During page 2's fade-out: Esc is seen as that fade-out ends, so the page is never drawn.
  EXPECT_EQ(RetraceOfWithEsc(450, "FadeOutAll"), 485);
  EXPECT_EQ(RetraceOfWithEsc(450, "FadeInPage", 1), -1);
}

TEST(RunPages, EscDuringASwarmFadesWhileItMovesAndEndsWith128Frames) {
  CaptureHost probe;
  probe.StopAfter = 2000;
  const RunResult plain = RunWithHost(IntroMain, probe);
  const int swarm = EventRetrace(plain, "RunSwarm");  // page 4's swarm
  ASSERT_GT(swarm, 0);
  for (int into : {10, 176, 300, 520}) {  // entering, arrival, resting, leaving
    CaptureHost host;
    ScriptedKey esc{0x01, static_cast<uint32_t>(swarm + into)};
    host.Keys.Add(esc);
    const RunResult run = RunWithHost(IntroMain, host);
    EXPECT_EQ(EventRetrace(run, "FadeOutAll"), -1) << into;
    // Esc arrives as a frame's retrace wait returns, and that frame is the first of 128 that step the fade.
    EXPECT_EQ(EventRetrace(run, "SlideLogoOut"), swarm + into + 127) << into;
  }
}

}  // namespace
