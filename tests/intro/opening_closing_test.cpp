// The logo blitter's clipping, the opening's copy bands and timings, what the off-screen
// surface holds afterwards, and the closing slide.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/scene.h"
#include "control/closing.h"
#include "control/opening.h"
#include "effects/logo_blitter.h"
#include "tests/machine_runner.h"
#include "video/palette.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

// What DrawLogoFrame must have written at (px, py) for a frame placed at (x, y) on a surface
// cleared to `clear`.
int Expected(int x, int y, int frame, int skip, int px, int py, int clear) {
  const int c = px - x, r = py - y;
  if (frame > 4 || c < 0 || c > 32 || r < 0 || r > 20) return clear;
  const int v = LogoFrames[frame * 693 + r * 33 + c];
  return v == skip ? clear : v;
}

TEST(LogoBlitter, ClipsPixelByPixelAtEveryEdgeAndLeavesOutTheSkipColour) {
  const struct { int16_t x, y; uint8_t frame, skip; } cases[] = {
      {0, -22, 0, 1}, {0, -10, 0, 1}, {-5, 100, 0, 0}, {300, 50, 2, 0}, {10, 190, 3, 1},
      {-40, 10, 0, 0}, {100, 100, 4, 0}, {100, 100, 4, 1}, {100, 100, 5, 0}, {-32, -20, 1, 0}};
  for (const auto& c : cases) {
    std::vector<uint8_t> screen;
    RunOnMachine([&] {
      SetVideoMode(GraphicsVideoMode);
      Cls(ScreenSurface, 250);
      DrawLogoFrame(c.x, c.y, c.frame, c.skip, ScreenSurface);
      screen.assign(ScreenSurface, ScreenSurface + 64000);
    });
    for (int py = 0; py < 200; ++py)
      for (int px = 0; px < 320; ++px)
        ASSERT_EQ(screen[320 * py + px], Expected(c.x, c.y, c.frame, c.skip, px, py, 250))
            << "frame " << int(c.frame) << " at " << c.x << "," << c.y << " pixel " << px << "," << py;
  }
}

// The opening as start-up runs it, from a black DAC and a lowered palette.
void RunPreparedOpening(std::vector<uint32_t>* stepRetraces = nullptr) {
  LoadScenePalette();
  SetVideoMode(GraphicsVideoMode);
  SetUpVirtual();
  Cls(VirtualSurface, 1);
  PrepareScene();
  Flip(VirtualSurface, ScreenSurface);
  auto timed = [&](void (*step)()) {
    const uint32_t start = pc::RetraceCount();
    step();
    if (stepRetraces) stepRetraces->push_back(pc::RetraceCount() - start);
  };
  timed(FadeInScene);
  timed(DropLogo);
  timed(BounceLogo);
  timed(BuildPanelImage);
  timed(RevealPanel);
  timed(RampPicture);
}

TEST(Opening, EachStepTakesItsRetraces) {
  std::vector<uint32_t> retraces;
  RunOnMachine([&] { RunPreparedOpening(&retraces); });
  EXPECT_EQ(retraces, (std::vector<uint32_t>{64, 81, 5, 0, 38, 88}));
}

TEST(Opening, LeavesTheSceneOnScreenAndThePanelImageOffScreen) {
  std::vector<uint8_t> screen, virtualSurface;
  int8_t palette[256][3];
  uint8_t dac[256][3];
  RunOnMachine([&] {
    RunPreparedOpening();
    screen.assign(ScreenSurface, ScreenSurface + 64000);
    virtualSurface.assign(VirtualSurface, VirtualSurface + 64000);
    std::memcpy(palette, ScenePalette, sizeof palette);
    for (int i = 0; i < 256; ++i) GetColor(static_cast<uint8_t>(i), dac[i][0], dac[i][1], dac[i][2]);
  });
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t v = virtualSurface[320 * y + x];
      const int expected = x <= 126 ? 1 : x <= 144 ? StripImage[18 * y + x - 127] : 176;
      ASSERT_EQ(v, expected) << x << "," << y;
      // On screen the strip stands 5 columns further right, the panel fills 150-319.
      const uint8_t s = screen[320 * y + x];
      if (x >= 132 && x <= 149) {
        ASSERT_EQ(s, StripImage[18 * y + x - 132]) << x << "," << y;
      }
      if (x >= 150) {
        ASSERT_EQ(s, 176) << x << "," << y;
      }
    }
  }
  // The logo at rest in the corner: the picture, drawn later, never covers its emblem.
  for (int r = 0; r < 21; ++r)
    for (int c = 0; c < 33; ++c)
      if (LogoFrames[33 * r + c] != 1) {
        ASSERT_EQ(screen[320 * (175 + r) + c], LogoFrames[33 * r + c]) << c << "," << r;
      }
  // The picture over the grey: its ink where it has ink, the grey elsewhere left of the strip.
  for (int y = 0; y < 184; ++y)
    for (int x = 0; x < 121; ++x) {
      const uint8_t p = PanelPicture[121 * y + x];
      if (p != 1) {
        ASSERT_EQ(screen[320 * (y + 5) + x + 5], p);
      }
    }
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(palette[i][c], static_cast<int8_t>(BuiltInScenePalette[i][c])) << i;
      ASSERT_EQ(dac[i][c], BuiltInScenePalette[i][c]) << i;
    }
}

TEST(Opening, TheFallingLogoIsComposedOffScreenAndOnlyShowsOnceItReachesRowZero) {
  // Watch the screen at every retrace of the fall: rows above the logo's band never change,
  // and no frame shows the logo before its bottom row reaches row 0.
  struct Watch : CaptureHost {
    bool falling = false;
    int firstVisible = -1;
    void RetraceReturned(uint32_t count) override {
      CaptureHost::RetraceReturned(count);
      if (!falling) return;
      for (int y = 0; y < 200 && firstVisible < 0; ++y)
        for (int x = 8; x <= 40; ++x)
          if (pc::GraphicsMemory[320 * y + x] != 1) {
            firstVisible = static_cast<int>(count);
            break;
          }
    }
  } watch;
  int16_t lastRow = 0;
  RunWithHost([&] {
    LoadScenePalette();
    SetVideoMode(GraphicsVideoMode);
    SetUpVirtual();
    Cls(VirtualSurface, 1);
    Flip(VirtualSurface, ScreenSurface);
    watch.falling = true;
    DropLogo();
    watch.falling = false;
    lastRow = static_cast<int16_t>(LogoPos / 256);
    // After the closing copy the screen band is the plain background again.
    for (int y = 173; y <= 198; ++y)
      for (int x = 8; x <= 40; ++x) ASSERT_EQ(GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), ScreenSurface), 1);
  }, watch);
  EXPECT_EQ(lastRow, 178);
  // Rows -22, -21, -21, -21, -20: the fifth frame's copy, made after its retrace wait, is
  // the first to put the logo on screen, so the sixth retrace is the first to show it.
  EXPECT_EQ(watch.firstVisible, 6);
}

TEST(Closing, TheSlideLeavesNoLogoPixelOnTheScreen) {
  std::vector<uint8_t> screen;
  std::vector<int> xs;
  struct Watch : CaptureHost {
    std::vector<int>* xs;
    void RetraceReturned(uint32_t count) override {
      CaptureHost::RetraceReturned(count);
      xs->push_back(LogoX);
    }
  } watch;
  watch.xs = &xs;
  RunWithHost([&] {
    RunPreparedOpening();
    xs.clear();
    SlideLogoOut();
    screen.assign(ScreenSurface, ScreenSurface + 64000);
  }, watch);
  const std::vector<int> expected = {2, 4, 6, 8, 9, 10, 11, 12, 12, 12, 12, 12, 12, 12, 12, 11,
                                     10, 9, 8, 6, 4, 2, 0, -3, -6, -9, -12, -16, -20, -24, -28};
  EXPECT_EQ(xs, expected);
  // The logo's colours are 2-18 (the strip right of column 131 shares 16-18); the picture
  // behind it (32 and up) has faded to black.
  for (int y = 175; y <= 196; ++y)
    for (int x = 0; x < 132; ++x) {
      const uint8_t v = screen[320 * y + x];
      EXPECT_FALSE(v >= 2 && v <= 18) << "logo colour " << int(v) << " left at " << x << "," << y;
    }
}

}  // namespace
