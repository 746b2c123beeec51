// The opening and the closing slide as a viewer sees them, retrace by retrace: the palette of
// the fade-in, the rows of the falling logo, the bounce frames and how long each shows, the
// columns of the sliding panel band, the ramp's start colour and pace, and the slide's bands.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/assets.h"
#include "tests/screen_watch.h"

namespace {

constexpr int LogoW = 33, LogoH = 21;
constexpr uint8_t Grey[3] = {29, 24, 20};  // the background colour 1

uint8_t LogoPixel(int frame, int c, int r) { return LogoFrames[frame * LogoW * LogoH + r * LogoW + c]; }

// One run for all the checks: Esc in page 2's fade-out, so the closing follows soon.
const ScreenWatch& WatchedRun() {
  static ScreenWatch watch;
  static const int exitCode = [] {
    watch.KeepFrom = {"DropLogo", "SlideLogoOut"};
    watch.KeepUntil = {"RunPages", "ShowCredits"};
    return WatchIntro(watch, 7, 450);
  }();
  EXPECT_EQ(exitCode, 0);
  return watch;
}

size_t NextSight(const char* event) {
  const Mark* mark = WatchedRun().Find(event);
  EXPECT_NE(mark, nullptr) << event;
  return mark ? mark->Next : 0;
}

TEST(OpeningCourse, TheBackgroundFadesInOneUnitAFrameFromBlack) {
  const ScreenWatch& w = WatchedRun();
  const size_t f0 = NextSight("FadeInScene");
  ASSERT_EQ(NextSight("DropLogo"), f0 + 64) << "64 fade steps, one retrace each";
  // After k steps every component shows k - 64 above its own value, or 0 while that is negative.
  for (int k = 0; k <= 64; ++k)
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(w.Sights[f0 + k].Dac[i][c], std::max(0, BuiltInScenePalette[i][c] - 64 + k))
            << "step " << k << " entry " << i << " component " << c;
  // The grey as the viewer meets it: red first shows at step 36, blue last, at 45.
  const struct { int Step; uint8_t R, G, B; } grey[] = {
      {0, 0, 0, 0}, {35, 0, 0, 0}, {36, 1, 0, 0}, {41, 6, 1, 0}, {45, 10, 5, 1}, {64, 29, 24, 20}};
  for (const auto& g : grey) {
    const auto& e = w.Sights[f0 + g.Step].Dac[1];
    EXPECT_EQ(e[0], g.R) << "step " << g.Step;
    EXPECT_EQ(e[1], g.G) << "step " << g.Step;
    EXPECT_EQ(e[2], g.B) << "step " << g.Step;
  }
}

// Rows of the falling logo: from -22 x 256 at 50/256 a frame, the speed growing by 15/256 a
// frame, the row the position rounded toward zero. Written as a sum, not as the loop.
int DropRow(int k) { return (-5632 + 50 * k + 15 * k * (k - 1) / 2) / 256; }

// The left area as it must look with frame 0 at row y (or no logo at all, y = 1000).
void ExpectLogoAt(const Sight& s, int y, const std::string& what) {
  for (int py = 0; py < 200; ++py)
    for (int px = 0; px <= 60; ++px) {
      const int c = px, r = py - y;
      uint8_t expected = 1;
      if (c < LogoW && r >= 0 && r < LogoH && LogoPixel(0, c, r) != 1) expected = LogoPixel(0, c, r);
      ASSERT_EQ(s.Pixel(px, py), expected) << what << ": pixel " << px << "," << py;
    }
}

TEST(OpeningCourse, TheLogoFallsThroughItsRowsAndLeavesNothingBehind) {
  const struct { int Frame, Row; } rows[] = {{0, -22}, {1, -21}, {2, -21}, {3, -21}, {4, -20},
                                              {75, 155}, {76, 159}, {77, 164}, {78, 169}, {79, 173}};
  for (const auto& l : rows) EXPECT_EQ(DropRow(l.Frame), l.Row) << "frame " << l.Frame;
  EXPECT_GE(DropRow(80), 175);

  const ScreenWatch& w = WatchedRun();
  const size_t d0 = NextSight("DropLogo");
  ASSERT_EQ(NextSight("BounceLogo"), d0 + 81) << "80 frames of the fall and the wipe";
  ExpectLogoAt(w.Sights[d0], 1000, "before the fall");
  // Each frame's copy shows at the next retrace: the logo at its row, the old place wiped.
  for (int k = 0; k < 80; ++k) ExpectLogoAt(w.Sights[d0 + k + 1], DropRow(k), "frame " + std::to_string(k));
}

TEST(OpeningCourse, TheBounceShowsEachFrameForItsDelayAndTheNextRetrace) {
  const ScreenWatch& w = WatchedRun();
  const size_t b0 = NextSight("BounceLogo");
  const uint64_t landed = w.Sights[b0 - 1].Dots / pc::DotsPerFrame;  // the fall's last retrace
  ASSERT_EQ(w.Sights[b0 - 1].Dots % pc::DotsPerFrame, 0u);
  // 30 ms is 2.1 frames, so a frame drawn at a retrace shows for 3; the stretch, held 60 ms,
  // for 5. Frame boundaries after the landing and the logo frame each of them shows.
  const struct { int From, To, Frame; } course[] = {
      {1, 3, 1}, {4, 6, 2}, {7, 9, 1}, {10, 12, 0}, {13, 17, 3}, {18, 20, 0}};
  for (const auto& step : course)
    for (int j = step.From; j <= step.To; ++j) {
      const Sight* s = w.AtFrame(landed + j);
      ASSERT_NE(s, nullptr);
      ASSERT_FALSE(s->Graphics.empty());
      int shown = -1;
      for (int f = 0; f < 4 && shown < 0; ++f) {
        bool same = true;
        for (int r = 0; r < LogoH && same; ++r)
          for (int c = 0; c < LogoW && same; ++c) same = s->Pixel(c, 175 + r) == LogoPixel(f, c, r);
        if (same) shown = f;
      }
      EXPECT_EQ(shown, step.Frame) << "frame boundary " << j << " after the landing";
      // The last frame of the fall, two rows higher, has been wiped.
      for (int py = 170; py <= 174; ++py)
        for (int px = 0; px <= 40; ++px) ASSERT_EQ(s->Pixel(px, py), 1) << px << "," << py;
    }
}

TEST(OpeningCourse, ThePanelBandSlidesFiveColumnsAFrame) {
  const ScreenWatch& w = WatchedRun();
  const size_t r0 = NextSight("RevealPanel");
  ASSERT_EQ(NextSight("RampPicture"), r0 + 38);
  // Where the band starts at some steps: the first three show only the strip's left part.
  const struct { int Step, X; } starts[] = {{0, 317}, {1, 312}, {2, 307}, {3, 302}, {20, 217}, {37, 132}};
  for (const auto& st : starts) EXPECT_EQ(317 - 5 * st.Step, st.X);
  for (int k = 0; k < 38; ++k) {
    const Sight& s = w.Sights[r0 + k + 1];
    const int band = 317 - 5 * k;
    for (int y = 0; y < 200; ++y)
      for (int x = 127; x <= 319; ++x) {
        const int expected = x < band ? 1 : x <= band + 17 ? StripImage[18 * y + x - band] : 176;
        ASSERT_EQ(s.Pixel(x, y), expected) << "step " << k << " pixel " << x << "," << y;
      }
  }
}

TEST(OpeningCourse, ThePictureRampStartsAtTheGreyAndStepsEveryOtherFrame) {
  const ScreenWatch& w = WatchedRun();
  const size_t m0 = NextSight("RampPicture");
  ASSERT_EQ(NextSight("RunPages"), m0 + 88) << "44 passes of two retraces";
  // The picture is on the screen from the first frame, in colours that look like the grey:
  // its own colour 1 is left out, so the grey and the logo show through it.
  const Sight& first = w.Sights[m0];
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x <= 126; ++x) {
      int expected = 1;
      if (x < LogoW && y >= 175 && y < 175 + LogoH) expected = LogoPixel(0, x, y - 175);
      if (x >= 5 && x <= 125 && y >= 5 && y <= 188 && PanelPicture[121 * (y - 5) + x - 5] != 1)
        expected = PanelPicture[121 * (y - 5) + x - 5];
      ASSERT_EQ(first.Pixel(x, y), expected) << x << "," << y;
    }
  for (int p = 0; p < 44; ++p)
    for (int half = 0; half < 2; ++half) {
      const Sight& s = w.Sights[m0 + 2 * p + half];
      for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
          const int target = BuiltInScenePalette[i][c];
          int expected = target;
          if (i >= 32 && i <= 111) {
            // p passes shown: each component p units from the grey toward its own value.
            const int from = Grey[c];
            expected = target > from ? std::min(target, from + p) : std::max(target, from - p);
          }
          ASSERT_EQ(s.Dac[i][c], expected) << "after " << p << " passes, entry " << i << " component " << c;
        }
    }
  for (int i = 32; i <= 111; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(w.Sights[m0 + 88].Dac[i][c], BuiltInScenePalette[i][c]) << i;
  // Entry 80 is the grey itself: it never moves.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(BuiltInScenePalette[80][c], Grey[c]);
}

TEST(ClosingSlide, EachFrameCopiesTheBandAroundTheLogoAndNothingElse) {
  const ScreenWatch& w = WatchedRun();
  const size_t s0 = NextSight("SlideLogoOut");
  const int xs[31] = {2, 4, 6, 8, 9, 10, 11, 12, 12, 12, 12, 12, 12, 12, 12, 11,
                      10, 9, 8, 6, 4, 2, 0, -3, -6, -9, -12, -16, -20, -24, -28};
  ASSERT_FALSE(w.Sights[s0 + 31].Graphics.empty());
  int blackedTo = -1;  // the rightmost off-screen column blacked so far
  int previousX = 0;
  for (int n = 1; n <= 31; ++n) {
    const int x0 = xs[n - 1];
    blackedTo = std::max(blackedTo, previousX + 34);
    previousX = x0;
    const Sight& s = w.Sights[s0 + n];
    const Sight& before = w.Sights[s0 + n - 1];
    for (int y = 175; y <= 196; ++y) {
      for (int x = std::max(0, x0 + 5); x <= x0 + 34; ++x) {
        const int c = x - x0, r = y - 175;
        int expected = x <= blackedTo ? 0 : 1;
        if (c < LogoW && r < LogoH && LogoPixel(0, c, r) != 1) expected = LogoPixel(0, c, r);
        ASSERT_EQ(s.Pixel(x, y), expected) << "step " << n << " pixel " << x << "," << y;
      }
      for (int x : {x0 + 4, x0 + 35})
        if (x >= 0) {
          ASSERT_EQ(s.Pixel(x, y), before.Pixel(x, y)) << "step " << n << " column " << x << " row " << y;
        }
    }
  }
  // Gone: no logo colour left in the corner.
  for (int y = 175; y <= 196; ++y)
    for (int x = 0; x < 132; ++x) {
      const uint8_t v = w.Sights[s0 + 31].Pixel(x, y);
      EXPECT_FALSE(v >= 2 && v <= 18) << x << "," << y;
    }
}

}  // namespace
