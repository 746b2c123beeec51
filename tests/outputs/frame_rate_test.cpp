// The video's own rate against the machine's: which machine frame each video frame shows, how
// many frames a run gives, and what a blended frame mixes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/common/watching/frame_rate.h"
#include "host/headless/frame_shape.h"

namespace {

constexpr double MachineRate = 125875.0 / 1796;

TEST(FrameRate, EachFrameShowsTheLastMachineFrameBegunByItsMoment) {
  for (const char* text : {"60", "50", "30", "70.086"}) {
    FrameRate rate;
    ASSERT_TRUE(ParseFrameRate(text, rate)) << text;
    const double fps = static_cast<double>(rate.Numerator) / rate.Denominator;
    for (uint64_t k = 0; k < 5000; ++k) {
      // Frame k begins k / fps seconds in; machine frame m runs from m / 70.086 s.
      const double moment = k / fps;
      const uint64_t m = MachineFrameOf(k, rate);
      ASSERT_LE(m / MachineRate, moment + 1e-9) << text << " frame " << k;
      ASSERT_GT((m + 1) / MachineRate, moment + 1e-9) << text << " frame " << k;
    }
    // A run's frames cover its time, rounded up: ceil(duration x fps).
    for (uint64_t machineFrames : {1u, 977u, 8702u, 9053u}) {
      const double seconds = machineFrames / MachineRate;
      EXPECT_EQ(VideoFramesOf(machineFrames, rate), static_cast<uint64_t>(std::ceil(seconds * fps - 1e-9)))
          << text << " " << machineFrames;
    }
  }
  EXPECT_EQ(VideoFramesOf(9053, FrameRate{60, 1}), 7751u);
}

TEST(FrameRate, UnknownRatesAreRefused) {
  FrameRate rate;
  for (const char* text : {"", "24", "70", "70.09", "60.0", "120", "ntsc"}) EXPECT_FALSE(ParseFrameRate(text, rate)) << text;
}

// Feeds machine frames of one byte each (the frame's number) and keeps what comes out.
std::vector<uint8_t> Converted(const FrameRate& rate, bool blend, int machineFrames) {
  FrameRateConverter converter(rate, blend, 1);
  std::vector<uint8_t> out;
  auto emit = [&out](const uint8_t* frame) {
    out.push_back(frame[0]);
    return true;
  };
  for (int m = 0; m < machineFrames; ++m) {
    const uint8_t frame = static_cast<uint8_t>(m);
    EXPECT_TRUE(converter.Feed(&frame, 1, emit));
  }
  EXPECT_TRUE(converter.Flush(emit));
  EXPECT_EQ(converter.VideoFrames(), out.size());
  return out;
}

TEST(FrameRate, TheConverterHandsOnTheFramesInTheirOrder) {
  const FrameRate sixty{60, 1}, thirty{30, 1};
  const std::vector<uint8_t> straight = Converted(sixty, false, 100);
  ASSERT_EQ(straight.size(), VideoFramesOf(100, sixty));
  for (size_t k = 0; k < straight.size(); ++k) EXPECT_EQ(straight[k], MachineFrameOf(k, sixty)) << k;
  // Blended at 30: frame k is the mean of machine frames MachineFrameOf(k) to MachineFrameOf(k + 1) - 1.
  const std::vector<uint8_t> blended = Converted(thirty, true, 100);
  ASSERT_EQ(blended.size(), VideoFramesOf(100, thirty));
  for (size_t k = 0; k < blended.size(); ++k) {
    const uint64_t from = MachineFrameOf(k, thirty);
    const uint64_t to = std::min<uint64_t>(MachineFrameOf(k + 1, thirty), 100);
    double sum = 0;
    for (uint64_t m = from; m < to; ++m) sum += m;
    EXPECT_EQ(blended[k], static_cast<uint8_t>(std::lround(sum / (to - from) + 1e-9))) << k;
  }
  // A frame that would not go out stops the conversion.
  FrameRateConverter stopped(sixty, false, 1);
  const uint8_t frame = 0;
  EXPECT_FALSE(stopped.Feed(&frame, 1, [](const uint8_t*) { return false; }));
}

TEST(FrameShape, WordsAndWideFrames) {
  const struct {
    const char* Word;
    int PictureWidth, Height, WideWidth;
  } cases[] = {{"1080p", 1440, 1080, 1920}, {"1440p", 1920, 1440, 2560}, {"2160p", 2880, 2160, 3840}};
  for (const auto& c : cases) {
    int height = 0, width = 0;
    ASSERT_TRUE(ParseHeightWord(c.Word, height));
    PictureOfHeight(height, width);
    EXPECT_EQ(height, c.Height);
    EXPECT_EQ(width, c.PictureWidth);
    EXPECT_EQ(FrameWidthFor(FrameAspect::SixteenNine, width, height), c.WideWidth);
    EXPECT_EQ(FrameWidthFor(FrameAspect::FourThree, width, height), width);
  }
  int height = 0;
  EXPECT_FALSE(ParseHeightWord("720p", height));
  EXPECT_FALSE(ParseHeightWord("1080", height));
  EXPECT_EQ(FrameWidthFor(FrameAspect::SixteenNine, 320, 240), 428);  // 426.7, up to even
}

TEST(FrameShape, ThePictureSitsInTheMiddleBetweenBlackBars) {
  // A 4x2 picture in an 8x2 frame, both pixel formats.
  const std::vector<uint8_t> yuv = {1, 2, 3, 4, 5, 6, 7, 8, /*Cb*/ 9, 10, /*Cr*/ 11, 12};
  FramePadder padYuv(VideoPixels::Yuv420, 4, 8, 2);
  const uint8_t* frame = padYuv.Pad(yuv.data());
  EXPECT_EQ(std::vector<uint8_t>(frame, frame + padYuv.FrameBytes()),
            (std::vector<uint8_t>{16, 16, 1, 2, 3, 4, 16, 16, 16, 16, 5, 6, 7, 8, 16, 16,
                                  128, 9, 10, 128, 128, 11, 12, 128}));
  std::vector<uint8_t> bgr(4 * 2 * 4);
  for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<uint8_t>(i + 1);
  FramePadder padBgr(VideoPixels::Bgr0, 4, 8, 2);
  frame = padBgr.Pad(bgr.data());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x)
      for (int c = 0; c < 4; ++c) {
        const uint8_t expected = x >= 2 && x < 6 ? bgr[(y * 4 + x - 2) * 4 + c] : 0;
        EXPECT_EQ(frame[(y * 8 + x) * 4 + c], expected) << x << "," << y;
      }
}

}  // namespace
