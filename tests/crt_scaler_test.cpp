// The monitor's look: scan lines once there is room for them, the picture's brightness kept,
// the sharp picture below that, and only the changed rows written again.
#include "host/common/pictures/crt_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "host/common/pictures/picture_scaler.h"
#include "host/headless/video_frame.h"
#include "host/common/pictures/sharp_scaler.h"

namespace {

// Builds an opaque pixel with v in all three colour channels. Nothing is clamped, so v must stay
// within 0 to 255; a larger one would spill into the next channel.
uint32_t Grey(int v) { return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v); }

// A picture like the intro's: a dark ground, a mid-tone panel, bright letters on it.
struct Fixture {
  int Width, Height;
  // One colour index a pixel, row after row with no padding, so pixel (x, y) is at y * Width + x.
  std::vector<uint8_t> Indices;
  uint32_t Colours[256];
};

// The random seed is fixed, so two calls with the same size give the same picture, and pictures
// made by different scalers can be compared.
Fixture MakeFixture(int width, int height) {
  Fixture f{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height), {}};
  // All 256 entries get a colour because the scattered pixels below may carry any index; the first
  // three are then replaced by the greys.
  for (int i = 0; i < 256; ++i)
    f.Colours[i] = 0xFF000000u | uint32_t((i * 7) & 0xFF) << 16 | uint32_t((i * 13) & 0xFF) << 8 | uint32_t(i);
  f.Colours[0] = Grey(12);
  f.Colours[1] = Grey(96);
  f.Colours[2] = Grey(250);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t& p = f.Indices[static_cast<size_t>(y) * width + x];
      // At 320x200 the panel covers columns 41 to 279 and rows 34 to 165, since both bounds are
      // exclusive.
      const bool panel = x > width / 8 && x < width * 7 / 8 && y > height / 6 && y < height * 5 / 6;
      // Steps for each pixel, on the panel or not; the unsigned product simply wraps.
      seed = seed * 1103515245u + 12345u;
      // The tests run in order: ground first, then bright blocks 4 wide and 8 high along diagonals
      // (x 48, y 64 gives 12 + 8 = 20, a multiple of 5), then about 20 pixels in 256 with a random
      // index, and the mid-tone for the rest.
      p = !panel ? 0 : ((x / 4 + y / 8) % 5 == 0 ? 2 : (seed >> 24) < 20 ? static_cast<uint8_t>(seed >> 8) : 1);
    }
  return f;
}

// The sum of the three channels, 0 to 765, with the top byte left out: Grey(96) counts as 288.
double Brightness(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); }

// Each output row's mean brightness.
std::vector<double> RowBrightness(const std::vector<uint32_t>& pixels, int width, int height) {
  std::vector<double> rows(height);
  for (int y = 0; y < height; ++y) {
    double sum = 0;
    for (int x = 0; x < width; ++x) sum += Brightness(pixels[static_cast<size_t>(y) * width + x]);
    rows[y] = sum / width;
  }
  return rows;
}

// Starting from 0.0 keeps the sum in double; an int 0 would cut the fraction off at every
// addition. The list must not be empty.
double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// A new scaler each call has no earlier frame to build on, so the result is a whole redraw, which
// the tests use as the reference for kept output.
std::vector<uint32_t> ScaleCrt(const Fixture& f, int width, int height, bool mask = false) {
  CrtScaler scaler;
  scaler.Configure(f.Width, f.Height, width, height, mask);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), width);
  return out;
}

std::vector<uint32_t> ScaleSharp(const Fixture& f, int width, int height) {
  SharpScaler scaler;
  scaler.Configure(f.Width, f.Height, width, height);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), width);
  return out;
}

// The distance between the rows' brightness peaks on a flat mid-grey picture, averaged.
double PeakPeriod(const std::vector<double>& rows) {
  std::vector<int> peaks;
  // The first and last rows have only one neighbour and are never peaks. A top of two equal rows
  // counts once, at its first row.
  for (size_t y = 1; y + 1 < rows.size(); ++y)
    if (rows[y] > rows[y - 1] && rows[y] >= rows[y + 1]) peaks.push_back(static_cast<int>(y));
  if (peaks.size() < 2) return 0;
  // The average gap needs only the outermost peaks: rows 1, 4 and 7 give 6 / 2 = 3. Over many
  // lines this also brings out fractional periods such as 4.8, though each peak sits on a whole
  // row.
  return static_cast<double>(peaks.back() - peaks.front()) / (peaks.size() - 1);
}

TEST(ScanRows, EveryLinesRowsAverageTheBeamAndStayWithinTwice) {
  const std::pair<int, int> cases[] = {{1200, 400}, {1440, 400}, {1600, 400}, {1920, 400}, {2160, 400},
                                       {4320, 400}, {600, 200}, {720, 200}, {960, 200}, {1080, 200}};
  for (const auto& [height, lines] : cases) {
    const ScanRows rows = MakeScanRows(height, lines);
    ASSERT_EQ(rows.Line.size(), static_cast<size_t>(height));
    int first = 0;
    // Runs one past the last row so that the final line is checked too; the y < height test below
    // comes first and keeps Line from being read beyond its end.
    for (int y = 1; y <= height; ++y) {
      if (y < height && rows.Line[y] == rows.Line[first]) continue;
      const int count = y - first;
      EXPECT_GE(count, CrtLeastRowsPerLine) << height << " line " << rows.Line[first];
      int sum = 0, peak = 0;
      for (int r = first; r < y; ++r) {
        sum += rows.Gain[r];
        peak = std::max<int>(peak, rows.Gain[r]);
        EXPECT_LE(rows.Gain[r], 512);
      }
      // A gain of 256 leaves the mean as it is, so a line of 3 rows must add up to 768 however the
      // beam is shaped. Each line has to balance by itself, also where lines differ in their
      // number of rows.
      EXPECT_EQ(sum, 256 * count) << height << " line " << rows.Line[first];
      EXPECT_GT(peak, 300) << "the middle of the line is brighter than its mean";
      if (y < height) {
        EXPECT_EQ(rows.Line[y], rows.Line[first] + 1) << "lines in order, none left out";
      }
      first = y;
    }
    // With the steps of one checked above, the right first and last line prove that every line is
    // there.
    EXPECT_EQ(rows.Line.front(), 0);
    EXPECT_EQ(rows.Line.back(), lines - 1);
  }
}

TEST(ScanRows, TheLinesAdaptToTheRoomThereIs) {
  struct Case {
    int SourceHeight, OutputHeight, Lines;
  };
  const Case cases[] = {
      {200, 2560, 400}, {200, 1200, 400},  // the monitor's 400 lines, 3 rows each and more
      {200, 1199, 200}, {200, 960, 200},   // the mode's own 200 lines, single-scanned
      {200, 600, 200},  {200, 599, 0},     // under 3 rows a line: the sharp picture
      {200, 480, 0},    {400, 1920, 400},  // the text mode's 400 lines
      {400, 1199, 0},   {400, 960, 0},     // are never halved
      {240, 1920, 0},                      // a picture the lines do not divide
  };
  // A result of 0 means no scan lines. Room alone does not decide it: 240 rows onto 1920 would
  // leave 8 rows a line and still give 0.
  for (const Case& c : cases)
    EXPECT_EQ(ScanLinesFor(c.SourceHeight, c.OutputHeight), c.Lines) << c.SourceHeight << " onto " << c.OutputHeight;
}

TEST(ScanValue, KeepsBlackWhiteAndTheLinesMean) {
  // Black and white must come through unchanged at each of these gains, even 0, so the gain cannot
  // act as a plain multiplication.
  for (uint32_t gain : {0u, 100u, 256u, 400u, 512u}) {
    EXPECT_EQ(ScanValue(0, gain), 0);
    EXPECT_EQ(ScanValue(255, gain), 255);
  }
  const ScanRows rows = MakeScanRows(1920);
  for (uint32_t value = 0; value < 256; ++value) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < 1920 && rows.Line[y] == 0; ++y, ++count) sum += ScanValue(value, rows.Gain[y]);
    EXPECT_NEAR(sum / count, value, 1.0) << value;
    for (uint32_t gain = 0; gain <= 512; gain += 8) EXPECT_LE(ScanValue(value, gain), 255);
  }
}

struct LookCase {
  int SourceWidth, SourceHeight, Width, Height;
  // Whether scan lines are expected at this size; where not, the result must equal the sharp
  // scaler's pixel for pixel.
  bool Lined;
};
const LookCase LookCases[] = {
    {320, 200, 640, 480, false},    // 2.4 rows a single-scanned line: the sharp picture
    {320, 200, 800, 600, true},     // 200 lines of 3 rows
    {320, 200, 1280, 960, true},    // 200 lines of 4.8 rows
    {320, 200, 1600, 1200, true},   // 400 lines of 3 rows
    {320, 200, 2560, 1920, true},   // 4.8
    {720, 400, 1280, 960, false},   // the credits: 400 lines already
    {720, 400, 2560, 1920, true},
    {320, 200, 320, 240, false},
};

TEST(CrtScaler, ShowsTheScanLinesWhereThereIsRoomAndTheSharpPictureElsewhere) {
  for (const LookCase& c : LookCases) {
    Fixture grey = MakeFixture(c.SourceWidth, c.SourceHeight);
    // With one index everywhere, any difference between rows comes from the scan lines and not
    // from the picture.
    std::fill(grey.Indices.begin(), grey.Indices.end(), uint8_t{1});
    const std::vector<uint32_t> crt = ScaleCrt(grey, c.Width, c.Height);
    const std::vector<double> rows = RowBrightness(crt, c.Width, c.Height);
    const std::string what = std::to_string(c.SourceWidth) + "x" + std::to_string(c.SourceHeight) + " onto " +
                             std::to_string(c.Width) + "x" + std::to_string(c.Height);
    if (!c.Lined) {
      EXPECT_EQ(crt, ScaleSharp(grey, c.Width, c.Height)) << what;
      continue;
    }
    // One peak a scan line, as far apart as the lines are, the gaps clearly darker.
    EXPECT_NEAR(PeakPeriod(rows), static_cast<double>(c.Height) / ScanLinesFor(c.SourceHeight, c.Height), 0.05)
        << what;
    // These are iterators into rows, so they are dereferenced below.
    const auto [darkest, brightest] = std::minmax_element(rows.begin(), rows.end());
    EXPECT_GT(*brightest, *darkest * 1.5) << what;
    EXPECT_NEAR(Mean(rows), 3 * 96.0, 3 * 96.0 * 0.02) << what << ": the flat grey's brightness";
  }
}

TEST(CrtScaler, KeepsThePicturesBrightnessWithinFivePerCent) {
  for (const LookCase& c : LookCases)
    for (bool mask : {false, true}) {
      // The varied picture matters here: a gain that suits the flat grey could still shift the
      // dark ground or the bright letters.
      const Fixture f = MakeFixture(c.SourceWidth, c.SourceHeight);
      const double crt = Mean(RowBrightness(ScaleCrt(f, c.Width, c.Height, mask), c.Width, c.Height));
      const double sharp = Mean(RowBrightness(ScaleSharp(f, c.Width, c.Height), c.Width, c.Height));
      EXPECT_NEAR(crt / sharp, 1.0, 0.05) << c.Width << "x" << c.Height << (mask ? " with the grille" : "");
    }
}

TEST(CrtScaler, IsSofterAcrossThanTheSharpScaler) {
  // One bright column on black: the sharp scaler's edge is one blended pixel wide, the
  // beam's spreads over several, and the light it spreads is the same.
  Fixture f = MakeFixture(320, 200);
  std::fill(f.Indices.begin(), f.Indices.end(), uint8_t{0});
  // The fixture's ground is Grey(12), which would make every column count as lit.
  f.Colours[0] = Grey(0);
  for (int y = 0; y < 200; ++y) f.Indices[static_cast<size_t>(y) * 320 + 160] = 2;
  const std::vector<uint32_t> crt = ScaleCrt(f, 2560, 1920), sharp = ScaleSharp(f, 2560, 1920);
  const int row = 962;  // a line's middle
  int litCrt = 0, litSharp = 0;
  double sumCrt = 0, sumSharp = 0;
  for (int x = 0; x < 2560; ++x) {
    const double a = Brightness(crt[static_cast<size_t>(row) * 2560 + x]);
    const double b = Brightness(sharp[static_cast<size_t>(row) * 2560 + x]);
    litCrt += a > 0;
    litSharp += b > 0;
    sumCrt += a;
    sumSharp += b;
  }
  // 2560 / 320 is exactly 8, so the sharp column has no blended edge here.
  EXPECT_EQ(litSharp, 8);
  EXPECT_GE(litCrt, 11);
  EXPECT_NEAR(sumCrt / sumSharp, 1.0, 0.35) << "on a line's middle the beam is brighter, not dimmer";
}

TEST(CrtScaler, TheGrilleStripesTheColumnsInThreePhosphors) {
  Fixture f = MakeFixture(320, 200);
  std::fill(f.Indices.begin(), f.Indices.end(), uint8_t{1});
  const std::vector<uint32_t> grille = ScaleCrt(f, 2560, 1920, true);
  const uint32_t* row = grille.data() + static_cast<size_t>(962) * 2560;
  // Columns 300 to 305 are two whole groups of three, as 300 divides by 3.
  for (int x = 300; x < 306; ++x) {
    const int lit = x % 3;  // channel 0 (blue here) in the first column of three
    for (int c = 0; c < 3; ++c) {
      // Compares each channel with the next one round, so in column 301 green (channel 1) must
      // exceed red (channel 2).
      const int value = (row[x] >> (8 * c)) & 0xFF, other = (row[x] >> (8 * ((c + 1) % 3))) & 0xFF;
      if (c == lit) {
        EXPECT_GT(value, other) << "column " << x;
      }
    }
  }
}

TEST(CrtScaler, WritesOnlyTheRowsOfChangedScanLines) {
  Fixture f = MakeFixture(320, 200);
  CrtScaler scaler;
  scaler.Configure(320, 200, 2560, 1920, false);
  std::vector<uint32_t> out(static_cast<size_t>(2560) * 1920);
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), 2560);
  ASSERT_EQ(scaler.WrittenRows().size(), 1u);
  EXPECT_EQ(scaler.WrittenRows()[0].Count, 1920);
  // Same indices, colours and buffer as before, so no row may be written.
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), 2560);
  EXPECT_TRUE(scaler.WrittenRows().empty()) << "nothing changed";
  // Source row 100 is scan lines 200 and 201: output rows 960 to 969 (4.8 rows a line).
  f.Indices[100 * 320 + 5] ^= 1;
  // Pixel (5, 100) lies left of the panel, so its index goes from 0 to 1 and its colour really
  // changes.
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), 2560);
  ASSERT_EQ(scaler.WrittenRows().size(), 1u);
  EXPECT_EQ(scaler.WrittenRows()[0].First, 960);
  EXPECT_EQ(scaler.WrittenRows()[0].Count, 10);
  // The scaler leaves unchanged rows alone, so this holds only because each call was given the
  // same buffer.
  EXPECT_EQ(out, ScaleCrt(f, 2560, 1920)) << "the kept rows are the ones a whole frame gives";
  // After this the scaler may not count on the buffer's contents, so the unchanged picture is
  // written in full.
  scaler.ForgetOutput();
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), 2560);
  EXPECT_EQ(scaler.WrittenRows()[0].Count, 1920);
}

TEST(PictureScaler, TakesEachScalerByItsWord) {
  const Fixture f = MakeFixture(320, 200);
  for (const char* word : {"sharp", "integer", "nearest", "crt", "crt-mask"}) {
    Scaling scaling = Scaling::Sharp;
    ASSERT_TRUE(ParseScaling(word, scaling)) << word;
    EXPECT_STREQ(ScalingName(scaling), word);
  }
  Scaling scaling = Scaling::Sharp;
  EXPECT_FALSE(ParseScaling("smooth", scaling));
  // The words are case-sensitive.
  EXPECT_FALSE(ParseScaling("CRT", scaling));
  PictureScaler scaler;
  std::vector<uint32_t> out(static_cast<size_t>(2560) * 1920);
  scaler.Configure(Scaling::Crt, 320, 200, 2560, 1920);
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), 2560);
  EXPECT_EQ(out, ScaleCrt(f, 2560, 1920));
  // Picture, sizes and buffer stay the same and only the scaler changes, so any crt row wrongly
  // kept from the previous call would show up in the comparison.
  scaler.Configure(Scaling::Sharp, 320, 200, 2560, 1920);
  scaler.Scale(f.Indices.data(), f.Colours, out.data(), 2560);
  EXPECT_EQ(out, ScaleSharp(f, 2560, 1920));
}

}  // namespace

namespace {

// The capture's frames with another scaler: the picture in its place, black around it, and
// the monitor's lines in the Y'CbCr frame's luma as in the RGB one.
struct FlatScreen {
  std::vector<uint8_t> Graphics = std::vector<uint8_t>(64000, 1);
  std::vector<uint8_t> Text = std::vector<uint8_t>(4000, 0);
  uint8_t Dac[256][3] = {};
  // Sets the grey before handing out pointers to this object's arrays, so the object must outlive
  // the view.
  pc::DisplayView View() {
    Dac[1][0] = Dac[1][1] = Dac[1][2] = 24;  // a middle grey
    return {pc::GraphicsMode, Graphics.data(), Text.data(), Dac, 1, 0, 0};
  }
};

TEST(CrtScaler, TheCapturesFramesCarryTheLinesInRgbAndInLuma) {
  FlatScreen screen;
  const pc::DisplayView view = screen.View();
  VideoFrameConverter rgb(1600, 1200, VideoPixels::Bgr0);
  rgb.UseScaling(Scaling::Crt);
  const uint8_t* bgr0 = rgb.Convert(view, true);
  VideoFrameConverter yuv(1600, 1200, VideoPixels::Yuv420);
  yuv.UseScaling(Scaling::Crt);
  const uint8_t* luma = yuv.Convert(view, true);
  std::vector<double> rgbRows(1200), lumaRows(1200);
  for (int y = 0; y < 1200; ++y) {
    // Four bytes a pixel in the order blue, green, red, unused; the + 1 picks green.
    rgbRows[y] = bgr0[static_cast<size_t>(y) * 1600 * 4 + 800 * 4 + 1];  // green, mid-row
    // The luma plane comes first in the frame, at one byte a pixel.
    lumaRows[y] = luma[static_cast<size_t>(y) * 1600 + 800];
  }
  EXPECT_NEAR(PeakPeriod(rgbRows), 3.0, 0.05);
  EXPECT_NEAR(PeakPeriod(lumaRows), 3.0, 0.05);
  // The flat grey (6-bit 24: 97 of 255) keeps its brightness down each column.
  EXPECT_NEAR(Mean(rgbRows), 97, 97 * 0.02);
  // Luma runs from 16 to 235, so 97 becomes 16 + 83.3, about 99.
  EXPECT_NEAR(Mean(lumaRows), 16 + 219 * 97 / 255.0, 3);
  // Whole multiples with black around: 320x200 three times across, four down (as near 4:3
  // as fits 1280x960).
  VideoFrameConverter whole(1280, 960, VideoPixels::Bgr0);
  whole.UseScaling(Scaling::Integer);
  const uint8_t* framed = whole.Convert(view, true);
  const PictureRect place = FitPictureRect(Scaling::Integer, 320, 200, 1280, 960);
  EXPECT_EQ(place.Width, 960);
  EXPECT_EQ(place.Height, 800);
  // Pixel (0, 0) is checked as black next, which says something only if the picture starts lower
  // down.
  ASSERT_GT(place.Y, 0);
  EXPECT_EQ(framed[1], 0) << "black above the picture";
  EXPECT_EQ(framed[(static_cast<size_t>(place.Y) * 1280 + place.X - 1) * 4 + 1], 0) << "black left of it";
  // Exactly 97, with no tolerance, because this scaler draws no scan lines.
  EXPECT_EQ(framed[(static_cast<size_t>(place.Y) * 1280 + place.X) * 4 + 1], 97) << "the picture itself";
}

}  // namespace
