#include "host/common/pictures/crt_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The beam's spread (a Gaussian's standard deviation) in scan-line heights: down, within
// its line; across, a little wider.
constexpr double BeamDown = 0.25;
constexpr double BeamAcross = 0.3;
// The aperture grille: each column lit mostly by one phosphor, in 256ths of the mean.
constexpr uint16_t GrilleLit = 256 + 2 * 28, GrilleDim = 256 - 28;

// The share of a Gaussian beam (standard deviation `sigma`) left of `x` from its centre.
double BelowBeam(double x, double sigma) { return 0.5 * std::erfc(-x / (sigma * std::sqrt(2.0))); }

}  // namespace

ScanRows MakeScanRows(int outputHeight, int lines) {
  ScanRows rows;
  rows.Line.resize(outputHeight);
  rows.Gain.resize(outputHeight);
  std::vector<double> beam(outputHeight);
  for (int y = 0; y < outputHeight; ++y) {
    // The scan line under the row's middle, and how far from the line's own middle it is.
    const double at = (y + 0.5) * lines / outputHeight;
    const int line = std::min(lines - 1, static_cast<int>(at));
    const double off = at - line - 0.5;
    rows.Line[y] = static_cast<uint16_t>(line);
    beam[y] = std::exp(-off * off / (2 * BeamDown * BeamDown));
  }
  // Each line's rows share 256 per row between them in proportion to the beam, from the
  // running sum, so that they add up exactly.
  for (int first = 0; first < outputHeight;) {
    int end = first;
    double total = 0;
    while (end < outputHeight && rows.Line[end] == rows.Line[first]) total += beam[end++];
    const int count = end - first;
    double covered = 0;
    int given = 0;
    for (int y = first; y < end; ++y) {
      covered += beam[y];
      const int upTo = static_cast<int>(std::lround(covered / total * 256 * count));
      rows.Gain[y] = static_cast<uint16_t>(std::min(512, upTo - given));
      given = upTo;
    }
    first = end;
  }
  return rows;
}

ScaleTaps MakeBeamTaps(int source, int output, double sigma) {
  constexpr int Samples = 8;  // across each output pixel
  constexpr int MostTaps = 8;
  ScaleTaps taps;
  taps.First.resize(output);
  taps.Count.resize(output);
  taps.Offset.resize(output);
  const double span = static_cast<double>(output) / source;  // output pixels per source pixel
  std::vector<double> light;
  std::vector<uint64_t> covers;
  for (int j = 0; j < output; ++j) {
    const int lowest = std::max(0, static_cast<int>(std::floor((j - 3 * sigma) / span)));
    const int highest = std::min(source - 1, static_cast<int>(std::floor((j + 1 + 3 * sigma) / span)));
    light.assign(highest - lowest + 1, 0.0);
    for (int s = lowest; s <= highest; ++s)
      for (int k = 0; k < Samples; ++k) {
        const double u = j + (k + 0.5) / Samples;
        light[s - lowest] += BelowBeam(u - s * span, sigma) - BelowBeam(u - (s + 1) * span, sigma);
      }
    // The beam's far tail (under 2 % of the pixel's light, beyond about two deviations) is
    // left out, so that most pixels take two source pixels, not three; and the weakest ends
    // go first when there are more than the narrowing takes.
    double total = 0;
    for (double part : light) total += part;
    int from = 0, to = static_cast<int>(light.size());
    while (to - from > 1 && light[from] < 0.02 * total) ++from;
    while (to - from > 1 && light[to - 1] < 0.02 * total) --to;
    while (to - from > MostTaps) {
      if (light[from] < light[to - 1]) ++from;
      else --to;
    }
    // In 2^32nds of an output pixel: the shares are made as the sharp scaler makes its own.
    covers.clear();
    for (int t = from; t < to; ++t)
      covers.push_back(static_cast<uint64_t>(std::llround(light[t] / Samples * 4294967296.0)));
    AppendTaps(taps, j, lowest + from, covers);
  }
  return taps;
}

void CrtScaler::Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, bool mask) {
  if (configured_ && sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && outputWidth == outputWidth_ &&
      outputHeight == outputHeight_ && mask == mask_)
    return;
  configured_ = true;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  mask_ = mask;
  lastOutput_ = nullptr;
  const int lines = ScanLinesFor(sourceHeight, outputHeight);
  lined_ = lines > 0;
  if (!lined_) {
    lines_.Configure(sourceWidth, sourceHeight, outputWidth, outputHeight);
    return;
  }
  const double rowsPerLine = static_cast<double>(outputHeight) / lines;
  lines_.ConfigureTaps(sourceWidth, sourceHeight, MakeBeamTaps(sourceWidth, outputWidth, BeamAcross * rowsPerLine),
                       MakeNearestTaps(sourceHeight, sourceHeight));
  scanned_.assign(static_cast<size_t>(outputWidth) * sourceHeight, 0);
  square_.assign(scanned_.size() * 4, 0);
  lift_.assign(scanned_.size() * 4, 0);
  rows_ = MakeScanRows(outputHeight, lines);
  // On 400 lines the 320x200 mode's rows are scanned twice: each output row is made from its
  // line's row.
  for (uint16_t& line : rows_.Line) line = static_cast<uint16_t>(line * sourceHeight / lines);
  lineWritten_.assign(sourceHeight, 0);
  lineFrom_.assign(sourceHeight, 0);
  lineTo_.assign(sourceHeight, 0);
  // A row of the same source row and gain as one above it (the beam's profile is even, and on
  // 400 lines each of the mode's rows is scanned twice) is that row again.
  sameAs_.assign(outputHeight, -1);
  std::vector<int> firstWith(static_cast<size_t>(sourceHeight) * 513, -1);
  for (int y = 0; y < outputHeight; ++y) {
    int& first = firstWith[static_cast<size_t>(rows_.Line[y]) * 513 + rows_.Gain[y]];
    if (first >= 0) sameAs_[y] = first;
    else first = y;
  }
  // With the grille: a row of gains for each row gain there is (a few, as the lines'
  // phases repeat), each byte's the row's times its column's phosphor.
  maskGains_.clear();
  maskRowOf_.assign(513, 0);
  if (!mask) return;
  std::vector<uint8_t> seen(513, 0);
  const size_t bytes = static_cast<size_t>(outputWidth) * 4;
  for (uint16_t gain : rows_.Gain) {
    if (seen[gain]) continue;
    seen[gain] = 1;
    maskRowOf_[gain] = static_cast<uint16_t>(maskGains_.size() / bytes);
    for (int x = 0; x < outputWidth; ++x)
      for (int c = 0; c < 4; ++c) {
        const uint32_t phosphor = c == 3 ? 256 : x % 3 == c ? GrilleLit : GrilleDim;
        maskGains_.push_back(static_cast<uint16_t>(std::min<uint32_t>(512, (gain * phosphor + 128) >> 8)));
      }
  }
}

namespace {

// ScanValue's two parts for a line's bytes, once a line rather than once an output row: the
// square, and what the gain lifts (value - square, at most 64).
void SplitBytes(const uint8_t* in, uint8_t* square, uint8_t* lift, int count) {
  for (int i = 0; i < count; ++i) {
    const uint16_t value = in[i];
    const uint16_t squared = static_cast<uint16_t>(static_cast<uint16_t>(value * value + 255) >> 8);
    square[i] = static_cast<uint8_t>(squared);
    lift[i] = static_cast<uint8_t>(value - squared);
  }
}

// ScanValue over a row's bytes in 16-bit steps (every term fits), so that the compiler does
// many at once; one gain for the row, or one per byte.
void ScanBytes(const uint8_t* square, const uint8_t* lift, uint8_t* out, int count, uint16_t gain) {
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>(square[i] + (static_cast<uint16_t>(lift[i] * gain + 128) >> 8));
}

void ScanBytes(const uint8_t* square, const uint8_t* lift, uint8_t* out, int count, const uint16_t* gains) {
  for (int i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>(square[i] + (static_cast<uint16_t>(lift[i] * gains[i] + 128) >> 8));
}

}  // namespace

void CrtScaler::WriteRow(int y, uint32_t* out, int outPitch, int from, int to) {
  const size_t bytes = static_cast<size_t>(outputWidth_) * 4;
  const size_t line = rows_.Line[y];
  uint8_t* row = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(y) * outPitch + from);
  const size_t start = 4 * static_cast<size_t>(from), count = 4 * static_cast<size_t>(to - from);
  const uint16_t gain = rows_.Gain[y];
  if (sameAs_[y] >= 0) {
    std::memcpy(row, reinterpret_cast<const uint8_t*>(out + static_cast<size_t>(sameAs_[y]) * outPitch + from), count);
    return;
  }
  // Without the grille a row of its line's own gain is the line as it is.
  if (!mask_ && gain == 256) {
    std::memcpy(row, scanned_.data() + line * outputWidth_ + from, count);
    return;
  }
  const uint8_t* square = square_.data() + line * bytes + start;
  const uint8_t* lift = lift_.data() + line * bytes + start;
  if (mask_)
    ScanBytes(square, lift, row, static_cast<int>(count),
              maskGains_.data() + static_cast<size_t>(maskRowOf_[gain]) * bytes + start);
  else
    ScanBytes(square, lift, row, static_cast<int>(count), gain);
}

void CrtScaler::Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch) {
  if (!lined_) {
    lines_.Scale(indices, colours, out, outPitch);
    return;
  }
  const bool kept = lastOutput_ == out && lastPitch_ == outPitch;
  lastOutput_ = out;
  lastPitch_ = outPitch;
  lines_.Scale(indices, colours, scanned_.data(), outputWidth_);
  std::fill(lineWritten_.begin(), lineWritten_.end(), uint8_t{0});
  const size_t bytes = static_cast<size_t>(outputWidth_) * 4;
  // The source rows scanned across again, each in the columns that changed.
  for (const SharpScaler::RowRun& run : lines_.WrittenRows())
    for (int line = run.First; line < run.First + run.Count; ++line) {
      lineWritten_[line] = 1;
      lineFrom_[line] = run.X;
      lineTo_[line] = run.X + run.Width;
      const size_t from = static_cast<size_t>(line) * bytes + 4 * static_cast<size_t>(run.X);
      SplitBytes(reinterpret_cast<const uint8_t*>(scanned_.data()) + from, square_.data() + from, lift_.data() + from,
                 4 * run.Width);
    }
  written_.clear();
  for (int y = 0; y < outputHeight_; ++y) {
    const int line = rows_.Line[y];
    if (kept && !lineWritten_[line]) continue;
    const int from = kept ? lineFrom_[line] : 0, to = kept ? lineTo_[line] : outputWidth_;
    WriteRow(y, out, outPitch, from, to);
    SharpScaler::NoteWritten(written_, y, from, to - from);
  }
}
