// Redrawing only what changed: the scalers write, and hand the display, only the columns of a
// row whose source pixels changed (with the neighbours their filters reach), and a display
// or a video frame given only those parts holds exactly the picture a whole redraw makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/picture_scaler.h"
#include "host/headless/video_frame.h"
#include "tests/screen_watch.h"

namespace {

struct Size {
  int Width, Height;
};

const Scaling AllScalers[] = {Scaling::Sharp, Scaling::Integer, Scaling::Nearest, Scaling::Crt, Scaling::CrtMask};

// Scaled pictures of the graphics mode at sizes where each scaler shows its own look: the crt
// look single-scanned (600 to 1199 rows) and on the monitor's 400 lines, fractions and whole
// multiples, and an odd size.
const Size Sizes[] = {{640, 480}, {1280, 960}, {1600, 1200}, {1023, 767}};

std::vector<uint32_t> ColoursOf(const DacState& dac) {
  std::vector<uint32_t> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[i] = PackColour(WidenDacComponent(dac[i][0] & 63), WidenDacComponent(dac[i][1] & 63),
                            WidenDacComponent(dac[i][2] & 63));
  return colours;
}

// Page 4 from the moment its swarm comes to rest: consecutive distinct screens, the dots
// moving over a panel that otherwise holds still.
struct RestingSwarm {
  std::vector<std::vector<uint8_t>> Screens;
  std::vector<DacState> Dacs;
};

const RestingSwarm& Swarm() {
  static const RestingSwarm swarm = [] {
    ScreenWatch watch;
    watch.KeepFrom = {"SwarmRests"};
    watch.KeepUntil = {"Page"};
    EXPECT_EQ(WatchIntro(watch, 3, 0, 1500), 0);
    RestingSwarm s;
    const Mark* rest = watch.Find("SwarmRests");
    EXPECT_NE(rest, nullptr);
    if (!rest) return s;
    for (size_t i = rest->Next; i < watch.Sights.size() && s.Screens.size() < 12; ++i) {
      const Sight& sight = watch.Sights[i];
      if (sight.Graphics.empty() || (!s.Screens.empty() && sight.Graphics == s.Screens.back())) continue;
      s.Screens.push_back(sight.Graphics);
      s.Dacs.push_back(sight.Dac);
    }
    return s;
  }();
  return swarm;
}

// What a display shows that is handed only the scaler's written runs each frame.
void CopyWritten(const PictureScaler& scaler, const std::vector<uint32_t>& out, std::vector<uint32_t>& shown,
                 int pitch) {
  for (const SharpScaler::RowRun& run : scaler.WrittenRows())
    for (int y = run.First; y < run.First + run.Count; ++y)
      std::copy_n(out.begin() + static_cast<ptrdiff_t>(y) * pitch + run.X, run.Width,
                  shown.begin() + static_cast<ptrdiff_t>(y) * pitch + run.X);
}

TEST(ChangedSpans, TheSwarmRedrawnInPartsIsTheWholeRedrawAtEverySizeAndScaler) {
  const RestingSwarm& swarm = Swarm();
  ASSERT_GE(swarm.Screens.size(), 10u);
  for (Scaling scaling : AllScalers)
    for (const Size& size : Sizes) {
      const std::string what = std::string(ScalingName(scaling)) + " at " + std::to_string(size.Width) + "x" +
                               std::to_string(size.Height);
      PictureScaler kept;
      kept.Configure(scaling, 320, 200, size.Width, size.Height);
      const int pitch = size.Width + 5;  // a window's rows are often longer than the picture
      std::vector<uint32_t> out(static_cast<size_t>(pitch) * size.Height, 0), shown = out;
      size_t written = 0, rowsWritten = 0;
      for (size_t f = 0; f < swarm.Screens.size(); ++f) {
        const std::vector<uint32_t> colours = ColoursOf(swarm.Dacs[f]);
        kept.Scale(swarm.Screens[f].data(), colours.data(), out.data(), pitch);
        CopyWritten(kept, out, shown, pitch);
        if (f > 0)
          for (const SharpScaler::RowRun& run : kept.WrittenRows()) {
            written += static_cast<size_t>(run.Width) * run.Count;
            rowsWritten += static_cast<size_t>(size.Width) * run.Count;
          }
        PictureScaler whole;
        whole.Configure(scaling, 320, 200, size.Width, size.Height);
        std::vector<uint32_t> expected(out.size(), 0);
        whole.Scale(swarm.Screens[f].data(), colours.data(), expected.data(), pitch);
        for (int y = 0; y < size.Height; ++y)
          for (int x = 0; x < size.Width; ++x) {
            const size_t at = static_cast<size_t>(y) * pitch + x;
            ASSERT_EQ(shown[at], expected[at]) << what << ", frame " << f << ", pixel " << x << "," << y;
          }
      }
      // The dots touch most of the panel's rows each frame, but only a few columns in each.
      EXPECT_GT(written, 0u) << what;
      EXPECT_LT(written * 3, rowsWritten) << what << ": more than a third of the changed rows redrawn";
    }
}

// One changed source pixel: which output columns are written again, and the display handed
// them shows the whole redraw. Sharp mixes a pixel into its neighbours where the enlargement
// is not whole; the crt beam reaches a neighbour further across.
TEST(ChangedSpans, OneChangedPixelRewritesItsColumnsAndTheNeighboursItsFilterReaches) {
  struct Case {
    Scaling With;
    Size At;
    int X;                 // the source column changed (row 100)
    int First, Last;       // the output columns that must be written, at least
    int MostWidth;         // and at most this many
  } const cases[] = {
      {Scaling::Sharp, {1280, 960}, 160, 640, 643, 4},      // 4 times across, nothing mixed
      {Scaling::Sharp, {1000, 750}, 160, 500, 502, 5},      // 3.125 times: the edges mixed
      {Scaling::Nearest, {1000, 750}, 0, 0, 2, 4},          // the first column
      {Scaling::Nearest, {1000, 750}, 319, 997, 999, 4},    // the last
      {Scaling::Crt, {1280, 960}, 160, 639, 644, 16},       // its own 640 to 643, and the beam's
      {Scaling::CrtMask, {1600, 1200}, 160, 799, 805, 16},  // tails reach across; 800 to 804
  };
  std::vector<uint8_t> picture(320 * 200);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2);
  for (const Case& c : cases) {
    const std::string what = std::string(ScalingName(c.With)) + " at " + std::to_string(c.At.Width) + ", column " +
                             std::to_string(c.X);
    PictureScaler kept;
    kept.Configure(c.With, 320, 200, c.At.Width, c.At.Height);
    std::vector<uint32_t> out(static_cast<size_t>(c.At.Width) * c.At.Height, 0);
    kept.Scale(picture.data(), colours, out.data(), c.At.Width);
    std::vector<uint32_t> shown = out;
    std::vector<uint8_t> changed = picture;
    changed[100 * 320 + c.X] ^= 0x81;
    kept.Scale(changed.data(), colours, out.data(), c.At.Width);
    ASSERT_FALSE(kept.WrittenRows().empty()) << what;
    int from = c.At.Width, to = 0;
    for (const SharpScaler::RowRun& run : kept.WrittenRows()) {
      from = std::min(from, run.X);
      to = std::max(to, run.X + run.Width);
    }
    EXPECT_LE(from, c.First) << what;
    EXPECT_GE(to, c.Last + 1) << what;
    EXPECT_LE(to - from, c.MostWidth) << what;
    CopyWritten(kept, out, shown, c.At.Width);
    PictureScaler whole;
    whole.Configure(c.With, 320, 200, c.At.Width, c.At.Height);
    std::vector<uint32_t> expected(out.size(), 0);
    whole.Scale(changed.data(), colours, expected.data(), c.At.Width);
    EXPECT_EQ(shown, expected) << what;
  }
}

// The capture's frames are made only where the picture changed (the sharp scaler's planes
// by the changed columns, the other scalers' pictures converted only there): the swarm's
// frames equal those of a converter that makes each one afresh, both pixel kinds.
TEST(ChangedSpans, TheCapturesFramesOfTheSwarmEqualFramesMadeAfresh) {
  const RestingSwarm& swarm = Swarm();
  ASSERT_GE(swarm.Screens.size(), 10u);
  for (VideoPixels pixels : {VideoPixels::Yuv420, VideoPixels::Bgr0})
    for (Scaling scaling : {Scaling::Sharp, Scaling::Crt, Scaling::CrtMask, Scaling::Nearest}) {
      VideoFrameConverter kept(1280, 960, pixels);
      kept.UseScaling(scaling);
      for (size_t f = 0; f < swarm.Screens.size(); ++f) {
        const DacState& dac = swarm.Dacs[f];
        uint8_t table[256][3];
        for (int i = 0; i < 256; ++i)
          for (int c = 0; c < 3; ++c) table[i][c] = dac[i][c];
        const pc::DisplayView view{pc::GraphicsMode, swarm.Screens[f].data(), nullptr, table,
                                   static_cast<uint32_t>(f + 1), 0, 0};
        const uint8_t* frame = kept.Convert(view, true);
        VideoFrameConverter fresh(1280, 960, pixels);
        fresh.UseScaling(scaling);
        const uint8_t* expected = fresh.Convert(view, true);
        ASSERT_TRUE(std::equal(frame, frame + kept.FrameBytes(), expected))
            << ScalingName(scaling) << (pixels == VideoPixels::Bgr0 ? " bgr0" : " yuv") << ", frame " << f;
      }
    }
}

}  // namespace
