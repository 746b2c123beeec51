// The on-screen display's panels as the window draws them: the glyph scale by the picture's
// height, the message's panel and its fade, the seek bar's track, marks and position at the
// columns the model puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/sdl/on_screen_images.h"

namespace {

// Whether the bar's column `x` holds `argb` on the track's rows (the time's text below).
bool ColumnHolds(const OverlayImage& image, int x, uint32_t argb) {
  for (int y = 0; y < SeekBarTextTop; ++y)
    if (image.Argb[static_cast<size_t>(y) * image.Width + x] == argb) return true;
  return false;
}

int CountOf(const OverlayImage& image, uint32_t argb) {
  return static_cast<int>(std::count(image.Argb.begin(), image.Argb.end(), argb));
}

TEST(OnScreenImages, TheGlyphsGrowWithThePicture) {
  const std::pair<int, int> cases[] = {{200, 1}, {400, 1}, {720, 1}, {959, 1}, {960, 2},
                                       {1200, 2}, {1440, 3}, {2160, 4}, {5760, 12}};
  for (const auto& [height, scale] : cases) EXPECT_EQ(OnScreenScale(height), scale) << height;
}

TEST(OnScreenImages, TheMessageIsWhiteTextOnADimmedPanelThatFades) {
  const OverlayImage whole = MessagePanel("paused at 00:10.00", 1, 80);
  EXPECT_EQ(whole.Width, 18 * 8 + 8);
  EXPECT_EQ(whole.Height, 16 + 8);
  EXPECT_EQ(whole.Argb.front() >> 24, 0xB0u) << "dimmed, not hidden";
  const int ink = CountOf(whole, 0xFFFFFFFFu);
  EXPECT_GT(ink, 18 * 10) << "every letter drawn";
  const OverlayImage half = MessagePanel("paused at 00:10.00", 0.5, 80);
  EXPECT_EQ(half.Argb.front() >> 24, 0x58u);
  EXPECT_EQ(CountOf(half, 0x80FFFFFFu), ink) << "the text fades with its panel";
  // A long one breaks at spaces into lines that fit, three at most.
  const std::string path = "picture saved: rovuruva-000420.png and rovuruva-000420-640x480.png in /home/someone/Pictures";
  const OverlayImage broken = MessagePanel(path, 1, 30);
  EXPECT_LE(broken.Width, 30 * 8 + 8);
  EXPECT_EQ(broken.Height, 3 * 16 + 8);
  EXPECT_EQ(MessagePanel("a b", 1, 80).Height, 16 + 8);
}

TEST(OnScreenImages, TheBarShowsThePositionAndTheMarksWhereTheModelPutsThem) {
  SeekBarView view;
  view.Length = 9000;
  view.Position = 3000;
  view.Marks = {500, 1200, 7000};
  view.EscAt = 8000;
  view.Time = "00:42.80 / 02:08.41";
  view.Place = "page 4 of 30";
  const int width = 640;
  const OverlayImage bar = SeekBarImage(view, width);
  ASSERT_EQ(bar.Width, width);
  ASSERT_EQ(bar.Height, SeekBarHeight);
  const BarTrack track = SeekBarTrack(width);
  ASSERT_GT(track.Width, width / 2);
  const int at = track.Left + BarPixelOfFrame(view.Position, view.Length, track.Width);
  EXPECT_TRUE(ColumnHolds(bar, track.Left, SeekBarPlayed));
  EXPECT_TRUE(ColumnHolds(bar, at - 3, SeekBarPlayed));
  EXPECT_FALSE(ColumnHolds(bar, at + 3, SeekBarPlayed)) << "played only up to the position";
  EXPECT_TRUE(ColumnHolds(bar, at + 3, SeekBarAhead));
  EXPECT_TRUE(ColumnHolds(bar, track.Left + track.Width - 1, SeekBarAhead));
  for (int x = 0; x < track.Left; ++x) {
    EXPECT_FALSE(ColumnHolds(bar, x, SeekBarPlayed)) << x;
    EXPECT_FALSE(ColumnHolds(bar, x, SeekBarAhead)) << x;
  }
  for (uint32_t mark : view.Marks) {
    const int x = track.Left + BarPixelOfFrame(mark, view.Length, track.Width);
    EXPECT_TRUE(ColumnHolds(bar, x, SeekBarPageMark)) << mark;
    EXPECT_FALSE(ColumnHolds(bar, x + 2, SeekBarPageMark)) << "one column: " << mark;
  }
  EXPECT_TRUE(ColumnHolds(bar, track.Left + BarPixelOfFrame(view.EscAt, view.Length, track.Width), SeekBarEscMark));
  // No Esc: no closing's mark. At the end: nothing ahead.
  view.EscAt = 0;
  view.Position = view.Length;
  const OverlayImage end = SeekBarImage(view, width);
  EXPECT_EQ(CountOf(end, SeekBarEscMark), 0);
  EXPECT_EQ(CountOf(end, SeekBarAhead), 0);
}

}  // namespace
