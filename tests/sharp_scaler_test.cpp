// Sharp scaling: whole-number enlargement first, a smooth shrink only for the remainder.
#include "host/common/pictures/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

struct Size {
  int SourceWidth, SourceHeight, Width, Height;
};
// Both pictures of the PC onto the 4:3 sizes a window or a video uses.
const Size Sizes[] = {{320, 200, 1280, 960}, {720, 400, 1280, 960}, {320, 200, 320, 240},
                      {720, 400, 320, 240},  {320, 200, 640, 480},  {720, 400, 533, 400},
                      {320, 200, 1920, 1440}, {720, 400, 960, 720}};

TEST(ScaleTaps, EveryOutputPixelIsMadeOfTheSourcePixelsItCovers) {
  for (const Size& size : Sizes) {
    for (const auto& [source, output] : {std::pair{size.SourceWidth, size.Width},
                                         std::pair{size.SourceHeight, size.Height}}) {
      const ScaleTaps taps = MakeScaleTaps(source, output);
      EXPECT_GE(taps.Factor * source, output);
      EXPECT_LT((taps.Factor - 1) * source, output) << "the smallest whole multiple that reaches";
      int previousLast = -1;
      for (int j = 0; j < output; ++j) {
        const int count = taps.Count[j];
        ASSERT_GE(count, 1);
        const auto* w = taps.Weights.data() + taps.Offset[j];
        EXPECT_EQ(std::accumulate(w, w + count, 0), 256) << source << "->" << output << " at " << j;
        // Output pixels walk through the source in order, without gaps.
        EXPECT_GE(taps.First[j], previousLast) << source << "->" << output << " at " << j;
        EXPECT_LE(taps.First[j], previousLast + 1) << source << "->" << output << " at " << j;
        previousLast = taps.First[j] + count - 1;
        EXPECT_LT(previousLast, source);
      }
      EXPECT_EQ(previousLast, source - 1) << source << "->" << output;
    }
  }
}

TEST(ScaleTaps, SharesFollowTheCoveredArea) {
  struct Case {
    int Source, Output, At, First;
    std::vector<uint16_t> Weights;
  } const cases[] = {
      {320, 1280, 5, 1, {256}},       // x4 exactly: plain copies
      {200, 960, 4, 0, {205, 51}},    // x5 = 1000 rows onto 960: row 4 is 0.8 of source row 0
      {200, 960, 480, 100, {256}},    // the middle falls on a source edge
      {720, 1280, 8, 4, {228, 28}},   // x2 = 1440 onto 1280: [9, 10.125) is 8/9 of pixel 4
      {720, 320, 0, 0, {114, 114, 28}},  // shrink only: 2.25 source pixels each
  };
  for (const Case& c : cases) {
    const ScaleTaps taps = MakeScaleTaps(c.Source, c.Output);
    ASSERT_EQ(taps.Count[c.At], c.Weights.size()) << c.Source << "->" << c.Output << " at " << c.At;
    EXPECT_EQ(taps.First[c.At], c.First) << c.Source << "->" << c.Output << " at " << c.At;
    for (size_t t = 0; t < c.Weights.size(); ++t)
      EXPECT_EQ(taps.Weights[taps.Offset[c.At] + t], c.Weights[t])
          << c.Source << "->" << c.Output << " at " << c.At << " tap " << t;
  }
}

class SharpScalerTest : public ::testing::Test {
 protected:
  SharpScalerTest() {
    for (int i = 0; i < 256; ++i)
      colours[i] = static_cast<uint32_t>(i) | static_cast<uint32_t>(255 - i) << 8 |
                   static_cast<uint32_t>(i * 7 % 256) << 16 | 0xFF000000u;
  }
  std::vector<uint32_t> Run(const Size& size, const std::vector<uint8_t>& indices) {
    scaler.Configure(size.SourceWidth, size.SourceHeight, size.Width, size.Height);
    std::vector<uint32_t> out(static_cast<size_t>(size.Width) * size.Height, 0xDEADBEEF);
    scaler.Scale(indices.data(), colours, out.data(), size.Width);
    return out;
  }
  uint32_t colours[256];
  SharpScaler scaler;
};

TEST_F(SharpScalerTest, AnEvenColourStaysExactlyThatColourAtEverySize) {
  for (const Size& size : Sizes) {
    const std::vector<uint8_t> picture(static_cast<size_t>(size.SourceWidth) * size.SourceHeight, 77);
    const std::vector<uint32_t> out = Run(size, picture);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], colours[77]) << size.SourceWidth << "->" << size.Width << " at " << i;
  }
}

TEST_F(SharpScalerTest, WholeMultiplesArePlainCopiesOfEachPixel) {
  const Size size{320, 200, 640, 400};
  std::vector<uint8_t> picture(320 * 200);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 31 + i / 320);
  const std::vector<uint32_t> out = Run(size, picture);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(out[y * 640 + x], colours[picture[(y / 2) * 320 + x / 2]]) << x << "," << y;
}

TEST_F(SharpScalerTest, AnEdgeBlursByAtMostOnePixelAndMixesInProportion) {
  // Left half colour 10, right half colour 200, split at source column 100 and row 1.
  const Size size{320, 200, 1280, 960};
  std::vector<uint8_t> picture(320 * 200, 10);
  for (int y = 1; y < 200; ++y)
    for (int x = 100; x < 320; ++x) picture[y * 320 + x] = 200;
  const std::vector<uint32_t> out = Run(size, picture);
  auto red = [&](int x, int y) { return static_cast<int>(out[y * 1280 + x] & 0xFF); };
  // Across, x4 is exact: the edge stays sharp.
  EXPECT_EQ(red(399, 600), 10);
  EXPECT_EQ(red(400, 600), 200);
  // Down, row 4 of the output holds 0.8 of source row 0 and 0.2 of row 1: one mixed row.
  EXPECT_EQ(red(400, 3), 10);
  EXPECT_EQ(red(400, 4), (10 * 205 + 200 * 51 + 128) / 256);
  EXPECT_EQ(red(400, 5), 200);
}

TEST_F(SharpScalerTest, ASecondFrameComesOutAsIfScaledAfresh) {
  // The scaler keeps rows that did not change; whatever changes between frames (a row, the
  // colours, the mode's size) must still show, in both the packed and the planar form.
  struct Change {
    const char* What;
    Size To;
    int NewColours;  // 0: none, 1: all of them, 2: only the one a single row uses
    int Row;         // -1: none
  } const changes[] = {{"one row", {320, 200, 533, 400}, 0, 117},
                       {"the colours", {320, 200, 533, 400}, 1, -1},
                       {"one colour", {320, 200, 533, 400}, 2, -1},
                       {"the mode", {720, 400, 533, 400}, 0, 3},
                       {"nothing", {320, 200, 533, 400}, 0, -1}};
  for (const Change& c : changes) {
    std::vector<uint8_t> picture(720 * 400);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i * 13 + i / 97) % 255);
    for (int x = 40; x < 60; ++x) picture[77 * 320 + x] = 255;  // colour 255 is row 77's alone
    SharpScaler kept;
    kept.Configure(320, 200, 533, 400);
    std::vector<uint32_t> out(533 * 400);
    kept.Scale(picture.data(), colours, out.data(), 533);
    uint32_t next[256];
    for (int i = 0; i < 256; ++i) next[i] = c.NewColours == 1 ? colours[255 - i] : colours[i];
    if (c.NewColours == 2) next[255] = 0xFF123456;
    if (c.Row >= 0)
      for (int x = 0; x < c.To.SourceWidth; ++x) picture[c.Row * c.To.SourceWidth + x] ^= 0x5A;
    kept.Configure(c.To.SourceWidth, c.To.SourceHeight, c.To.Width, c.To.Height);
    kept.Scale(picture.data(), next, out.data(), 533);
    SharpScaler fresh;
    fresh.Configure(c.To.SourceWidth, c.To.SourceHeight, c.To.Width, c.To.Height);
    std::vector<uint32_t> expected(533 * 400);
    fresh.Scale(picture.data(), next, expected.data(), 533);
    EXPECT_EQ(out, expected) << c.What;
    // Into another buffer, every row is written, changed or not.
    std::vector<uint32_t> other(533 * 400, 0x0BADF00D);
    kept.Scale(picture.data(), next, other.data(), 533);
    EXPECT_EQ(other, expected) << c.What << ", into another buffer";

    // Planar, one channel: the same rows again, then the change.
    SharpScaler plane;
    std::vector<uint8_t> luma(533 * 400), freshLuma(533 * 400);
    uint8_t* planes[1] = {luma.data()};
    const int pitch[1] = {533};
    plane.Configure(c.To.SourceWidth, c.To.SourceHeight, 533, 400, 1);
    plane.ScalePlanes(picture.data(), colours, planes, pitch);
    if (c.Row >= 0)
      for (int x = 0; x < c.To.SourceWidth; ++x) picture[c.Row * c.To.SourceWidth + x] ^= 0x33;
    plane.ScalePlanes(picture.data(), next, planes, pitch);
    SharpScaler freshPlane;
    uint8_t* freshPlanes[1] = {freshLuma.data()};
    freshPlane.Configure(c.To.SourceWidth, c.To.SourceHeight, 533, 400, 1);
    freshPlane.ScalePlanes(picture.data(), next, freshPlanes, pitch);
    EXPECT_EQ(luma, freshLuma) << c.What << ", planar";
  }
}

}  // namespace

TEST_F(SharpScalerTest, TheRowsReportedWrittenAreTheRowsThatChanged) {
  // A display handed only the reported rows must end up with the whole new frame.
  std::vector<uint8_t> picture(320 * 200);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
  struct Case {
    const char* What;
    int Height;     // output height for 320x200 at 4:3 width
    int Row;        // source row changed; -1: none
    bool Forget;    // the buffer was drawn over in between
    std::vector<std::pair<int, int>> Expected;  // the runs, first row and count
  } const cases[] = {
      {"nothing changed", 400, -1, false, {}},
      {"row 117 at twice the size", 400, 117, false, {{234, 2}}},
      {"row 0 at twice the size", 400, 0, false, {{0, 2}}},
      {"the buffer forgotten", 400, -1, true, {{0, 400}}},
      // 200 -> 480: x3 to 600, then 600 -> 480 mixes neighbours: rows 372..374 hold row 155.
      {"row 155 at 2.4 times", 480, 155, false, {{372, 3}}},
  };
  for (const Case& c : cases) {
    const int width = c.Height * 4 / 3;
    std::vector<uint8_t> source = picture;
    SharpScaler kept;
    kept.Configure(320, 200, width, c.Height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * c.Height);
    kept.Scale(source.data(), colours, out.data(), width);
    ASSERT_EQ(kept.WrittenRows().size(), 1u) << c.What;
    EXPECT_EQ(kept.WrittenRows()[0].Count, c.Height) << c.What << ": the first frame writes every row";
    std::vector<uint32_t> shown = out;  // what the display got
    if (c.Row >= 0)
      for (int x = 0; x < 320; ++x) source[c.Row * 320 + x] ^= 0x5A;
    if (c.Forget) {
      kept.ForgetOutput();
      std::fill(out.begin(), out.end(), 0u);
    }
    kept.Scale(source.data(), colours, out.data(), width);
    std::vector<std::pair<int, int>> runs;
    for (const SharpScaler::RowRun& r : kept.WrittenRows()) runs.emplace_back(r.First, r.Count);
    EXPECT_EQ(runs, c.Expected) << c.What;
    for (const SharpScaler::RowRun& r : kept.WrittenRows())
      std::copy(out.begin() + static_cast<ptrdiff_t>(r.First) * width,
                out.begin() + static_cast<ptrdiff_t>(r.First + r.Count) * width,
                shown.begin() + static_cast<ptrdiff_t>(r.First) * width);
    SharpScaler fresh;
    fresh.Configure(320, 200, width, c.Height);
    std::vector<uint32_t> expected(out.size());
    fresh.Scale(source.data(), colours, expected.data(), width);
    EXPECT_EQ(shown, expected) << c.What << ": the display misses a change";
  }
}

namespace {

class NearestScalerTest : public SharpScalerTest {
 protected:
  std::vector<uint32_t> RunNearest(const Size& size, const std::vector<uint8_t>& indices, SharpScaler& s) {
    s.ConfigureNearest(size.SourceWidth, size.SourceHeight, size.Width, size.Height);
    std::vector<uint32_t> out(static_cast<size_t>(size.Width) * size.Height, 0xDEADBEEF);
    s.Scale(indices.data(), colours, out.data(), size.Width);
    return out;
  }
};

// Whether some source pixel c with index `index` (the picture repeats its indices every 251
// pixels) holds the centre of output pixel `at` when `source` pixels span `output`.
bool CentreInside(int index, int at, int source, int output) {
  for (int c = index; c < source; c += 251)
    if (2 * static_cast<int64_t>(c) * output <= (2 * static_cast<int64_t>(at) + 1) * source &&
        (2 * static_cast<int64_t>(at) + 1) * source < 2 * static_cast<int64_t>(c + 1) * output)
      return true;
  return false;
}

TEST_F(NearestScalerTest, EachPixelIsTheSourcePixelUnderItsCentreUnmixed) {
  for (const Size& size : Sizes) {
    SCOPED_TRACE(std::to_string(size.SourceWidth) + "->" + std::to_string(size.Width) + "x" +
                 std::to_string(size.Height));
    const int sw = size.SourceWidth, sh = size.SourceHeight;
    // Columns, then rows, each numbered through the colours.
    std::vector<uint8_t> columns(static_cast<size_t>(sw) * sh), rows(columns.size());
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        columns[static_cast<size_t>(y) * sw + x] = static_cast<uint8_t>(x % 251);
        rows[static_cast<size_t>(y) * sw + x] = static_cast<uint8_t>(y % 251);
      }
    SharpScaler s;
    const std::vector<uint32_t> across = RunNearest(size, columns, s);
    const std::vector<uint32_t> down = RunNearest(size, rows, s);
    int wrong = 0;
    for (int y = 0; y < size.Height && wrong < 5; ++y)
      for (int x = 0; x < size.Width && wrong < 5; ++x) {
        const size_t i = static_cast<size_t>(y) * size.Width + x;
        const uint32_t* a = std::find(colours, colours + 256, across[i]);
        const uint32_t* d = std::find(colours, colours + 256, down[i]);
        const bool good = a != colours + 256 && d != colours + 256 &&
                          CentreInside(static_cast<int>(a - colours), x, sw, size.Width) &&
                          CentreInside(static_cast<int>(d - colours), y, sh, size.Height);
        if (!good) {
          ++wrong;
          ADD_FAILURE() << "pixel " << x << "," << y << " is not the source pixel under its centre";
        }
      }
  }
}

TEST_F(NearestScalerTest, WholeMultiplesAreTheSharpScalersPictureAndChangesShowAsAfresh) {
  std::vector<uint8_t> picture(320 * 200);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 31 + i / 320);
  const Size twice{320, 200, 640, 400};
  SharpScaler nearest;
  EXPECT_EQ(RunNearest(twice, picture, nearest), Run(twice, picture));
  // A changed row and a changed colour, the same buffer handed in again.
  const Size odd{320, 200, 533, 400};
  std::vector<uint32_t> out = RunNearest(odd, picture, nearest);
  for (int x = 0; x < 320; ++x) picture[77 * 320 + x] ^= 0x33;
  colours[picture[5]] ^= 0x00FFFF00u;
  nearest.Scale(picture.data(), colours, out.data(), odd.Width);
  SharpScaler fresh;
  EXPECT_EQ(out, RunNearest(odd, picture, fresh));
}

}  // namespace

namespace {

// A picture whose left `split` columns are colour 0 and the rest colour 255, scaled onto
// `width` x `height` by the packed, the planar and the nearest path. Every output pixel must
// lie between the two colours, an even picture must stay even, and each row's mean must be
// the source's own mean (every output pixel covers the same share of the source).
struct SplitPicture {
  SplitPicture(int width, int height)
      : Width(width), Height(height), Split(width * 3 / 8),
        Indices(static_cast<size_t>(width) * height, 255), Even(Indices.size(), 77) {
    for (int y = 0; y < height; ++y)
      std::fill_n(Indices.begin() + static_cast<ptrdiff_t>(y) * width, Split, uint8_t{0});
  }
  int Width, Height, Split;
  std::vector<uint8_t> Indices, Even;
};

void ScaleAtEverySize(const SplitPicture& source, int width, int height, bool allPaths, std::string& failure) {
  uint32_t colours[256] = {};
  for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint32_t>(i) * 0x01010101u;
  const int sourceWidth = source.Width, sourceHeight = source.Height;
  const std::vector<uint8_t>& picture = source.Indices;
  const std::vector<uint8_t>& even = source.Even;
  const double sourceMean = 255.0 * (sourceWidth - source.Split) / sourceWidth;
  const std::string at = std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight) + " onto " +
                         std::to_string(width) + "x" + std::to_string(height);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  SharpScaler sharp;
  sharp.Configure(sourceWidth, sourceHeight, width, height);
  sharp.Scale(even.data(), colours, out.data(), width);
  if (std::any_of(out.begin(), out.end(), [&](uint32_t p) { return p != colours[77]; }))
    return void(failure = at + ": an even picture came out uneven");
  sharp.Scale(picture.data(), colours, out.data(), width);
  for (int y = 0; y < height; ++y) {
    double sum = 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = out[static_cast<size_t>(y) * width + x];
      if (p != (p & 0xFF) * 0x01010101u) return void(failure = at + ": the channels came apart");
      sum += p & 0xFF;
    }
    if (std::abs(sum / width - sourceMean) > 2.0)
      return void(failure = at + ": row " + std::to_string(y) + " averages " + std::to_string(sum / width) +
                            ", the source " + std::to_string(sourceMean));
  }
  if (!allPaths) return;
  // Planar, three channels, as a video's frame is made.
  std::vector<uint8_t> planeData(static_cast<size_t>(width) * height * 3);
  uint8_t* planes[3] = {planeData.data(), planeData.data() + static_cast<size_t>(width) * height,
                        planeData.data() + static_cast<size_t>(width) * height * 2};
  const int pitches[3] = {width, width, width};
  SharpScaler planar;
  planar.Configure(sourceWidth, sourceHeight, width, height, 3);
  planar.ScalePlanes(picture.data(), colours, planes, pitches);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      if (planes[0][i] != (out[i] & 0xFF) || planes[2][i] != (out[i] & 0xFF))
        return void(failure = at + ": the planar picture differs from the packed one");
    }
  SharpScaler nearest;
  nearest.ConfigureNearest(sourceWidth, sourceHeight, width, height);
  nearest.Scale(picture.data(), colours, out.data(), width);
  for (uint32_t p : out)
    if (p != colours[0] && p != colours[255]) return void(failure = at + ": nearest neighbour mixed colours");
}

TEST(SharpScalerSizes, EveryWidthAndHeightScalesWithinTheBuffersAndKeepsTheMean) {
  // Every width a window or a video could ask for with a few heights, every height with a
  // few widths, from both pictures of the PC (the other side short, since the two axes are
  // scaled apart, so that the sweep stays quick);
  // the planar and nearest paths, whose taps are not padded, at the small sizes and a sample.
  int failures = 0;
  auto check = [&](const SplitPicture& source, int w, int h, bool allPaths) {
    std::string failure;
    ScaleAtEverySize(source, w, h, allPaths, failure);
    if (!failure.empty() && ++failures <= 10) ADD_FAILURE() << failure;
  };
  for (const SplitPicture& source : {SplitPicture(320, 2), SplitPicture(720, 2)})
    for (int w = 1; w <= 4000; ++w)
      for (int h : {1, 7}) check(source, w, h, w < 200 || w % 37 == 0);
  for (const SplitPicture& source : {SplitPicture(16, 200), SplitPicture(16, 400)})
    for (int h = 1; h <= 3000; ++h)
      for (int w : {1, 7, 37}) check(source, w, h, h < 300 || h % 37 == 0);
  EXPECT_EQ(failures, 0);
}

}  // namespace
