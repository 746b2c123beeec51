#include "host/common/pictures/sharp_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

ScaleTaps MakeScaleTaps(int source, int output, int factor) {
  ScaleTaps taps;
  if (factor <= 0) factor = std::max(1, (output + source - 1) / source);
  taps.Factor = factor;
  // In units of 1/output of an enlarged pixel: output pixel j spans [j*total, (j+1)*total)
  // and source pixel s spans [s*factor*output, (s+1)*factor*output).
  const uint64_t total = static_cast<uint64_t>(factor) * source;
  const uint64_t sourceSpan = static_cast<uint64_t>(factor) * output;
  taps.First.resize(output);
  taps.Count.resize(output);
  taps.Offset.resize(output);
  std::vector<uint64_t> covers;
  for (int j = 0; j < output; ++j) {
    const uint64_t begin = j * total, end = begin + total;
    const int first = static_cast<int>(begin / sourceSpan);
    covers.clear();
    for (int s = first; s < source && static_cast<uint64_t>(s) * sourceSpan < end; ++s) {
      const uint64_t from = std::max<uint64_t>(begin, s * sourceSpan);
      const uint64_t to = std::min<uint64_t>(end, (s + 1) * sourceSpan);
      covers.push_back(to - from);
    }
    AppendTaps(taps, j, first, covers);
  }
  return taps;
}

void AppendTaps(ScaleTaps& taps, int j, int first, const std::vector<uint64_t>& covers) {
  uint64_t total = 0;
  for (uint64_t part : covers) total += part;
  if (total == 0) total = 1;  // no cover at all (never asked for): all shares 0, no division by 0
  taps.First[j] = static_cast<uint16_t>(first);
  taps.Offset[j] = static_cast<uint32_t>(taps.Weights.size());
  // Shares of 256 from the running sum, so that each group adds up to exactly 256.
  uint64_t covered = 0;
  int given = 0, count = 0;
  for (uint64_t part : covers) {
    covered += part;
    const int upTo = static_cast<int>((covered * 256 + total / 2) / total);
    taps.Weights.push_back(static_cast<uint16_t>(upTo - given));
    given = upTo;
    ++count;
  }
  // A sliver at either end too thin to earn a share is dropped.
  while (count > 1 && taps.Weights.back() == 0) {
    taps.Weights.pop_back();
    --count;
  }
  while (count > 1 && taps.Weights[taps.Offset[j]] == 0) {
    taps.Weights.erase(taps.Weights.begin() + taps.Offset[j]);
    ++taps.First[j];
    --count;
  }
  taps.Count[j] = static_cast<uint16_t>(count);
  taps.MaxCount = std::max(taps.MaxCount, count);
}

ScaleTaps MakeNearestTaps(int source, int output) {
  ScaleTaps taps;
  taps.First.resize(output);
  taps.Count.assign(output, 1);
  taps.Offset.resize(output);
  taps.Weights.assign(output, 256);
  taps.MaxCount = 1;
  for (int j = 0; j < output; ++j) {
    taps.First[j] = static_cast<uint16_t>((2 * static_cast<int64_t>(j) + 1) * source / (2 * static_cast<int64_t>(output)));
    taps.Offset[j] = static_cast<uint32_t>(j);
  }
  return taps;
}

void SharpScaler::Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                            int channels, int factorX, int factorY) {
  Setup(sourceWidth, sourceHeight, outputWidth, outputHeight, channels, factorX, factorY, false);
}

void SharpScaler::ConfigureNearest(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight) {
  Setup(sourceWidth, sourceHeight, outputWidth, outputHeight, 4, 0, 0, true);
}

void SharpScaler::Setup(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight, int channels,
                        int factorX, int factorY, bool nearest) {
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && outputWidth == outputWidth_ &&
      outputHeight == outputHeight_ && channels == channels_ && factorX == factorX_ && factorY == factorY_ &&
      nearest == nearest_)
    return;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  channels_ = channels;
  factorX_ = factorX;
  factorY_ = factorY;
  nearest_ = nearest;
  across_ = nearest ? MakeNearestTaps(sourceWidth, outputWidth) : MakeScaleTaps(sourceWidth, outputWidth, factorX);
  down_ = nearest ? MakeNearestTaps(sourceHeight, outputHeight) : MakeScaleTaps(sourceHeight, outputHeight, factorY);
  Prepare();
}

void SharpScaler::ConfigureTaps(int sourceWidth, int sourceHeight, ScaleTaps across, ScaleTaps down) {
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  outputWidth_ = static_cast<int>(across.First.size());
  outputHeight_ = static_cast<int>(down.First.size());
  channels_ = 4;
  factorX_ = factorY_ = -2;  // no Configure matches these: the next one starts over
  nearest_ = false;
  across_ = std::move(across);
  down_ = std::move(down);
  Prepare();
}

// The working rows for the taps in force.
void SharpScaler::Prepare() {
  const int sourceWidth = sourceWidth_, sourceHeight = sourceHeight_, outputWidth = outputWidth_;
  const int channels = channels_;
  PadTaps();
  lastIndices_.resize(static_cast<size_t>(sourceWidth) * sourceHeight);
  rowUses_.resize(static_cast<size_t>(sourceHeight) * 4);
  renarrowed_.assign(sourceHeight, 1);
  spanFrom_.assign(sourceHeight, 0);
  spanTo_.assign(sourceHeight, outputWidth);
  firstReached_.assign(sourceWidth, outputWidth);
  lastReached_.assign(sourceWidth, -1);
  for (int x = 0; x < outputWidth; ++x)
    for (int t = 0; t < across_.Count[x]; ++t) {
      const int s = across_.First[x] + t;
      firstReached_[s] = std::min(firstReached_[s], x);
      lastReached_[s] = std::max(lastReached_[s], x);
    }
  for (int s = sourceWidth - 2; s >= 0; --s) firstReached_[s] = std::min(firstReached_[s], firstReached_[s + 1]);
  for (int s = 1; s < sourceWidth; ++s) lastReached_[s] = std::max(lastReached_[s], lastReached_[s - 1]);
  lastOutput_ = nullptr;
  rowsValid_ = false;
  colourRow_.resize(sourceWidth);
  // The narrowed rows are the scaler's largest block (3 MB for the text raster at 960 pixels
  // wide): one made smaller goes back to the system rather than staying at its largest.
  const size_t narrowedValues = static_cast<size_t>(sourceHeight) * outputWidth * channels;
  if (narrowed_.capacity() > narrowedValues) std::vector<uint16_t>(narrowedValues).swap(narrowed_);
  else narrowed_.resize(narrowedValues);
}

// Every source row through the colours and across to the output width, one plane per
// channel, as 16-bit values holding value x 256.
template <int Channels>
void SharpScaler::Narrow(const uint8_t* indices, const uint32_t* colours) {
  const int width = outputWidth_, sourceHeight = sourceHeight_;
  const size_t plane = static_cast<size_t>(sourceHeight) * width;
  const uint16_t* firsts = across_.First.data();
  const uint16_t* counts = across_.Count.data();
  const uint32_t* offsets = across_.Offset.data();
  const uint16_t* allWeights = across_.Weights.data();
  uint16_t* narrowed = narrowed_.data();
  for (int y = 0; y < sourceHeight; ++y) {
    const uint32_t* colourRow = ColouredRowIfChanged(indices, colours, y);
    if (!colourRow) continue;
    uint16_t* out = narrowed + static_cast<size_t>(y) * width;
    for (int x = spanFrom_[y]; x < spanTo_[y]; ++x) {
      const uint32_t* source = colourRow + firsts[x];
      const int count = counts[x];
      if (count == 1) {
        const uint32_t p = source[0];
        for (int c = 0; c < Channels; ++c) out[c * plane + x] = static_cast<uint16_t>(((p >> (8 * c)) & 0xFF) << 8);
        continue;
      }
      const uint16_t* weights = allWeights + offsets[x];
      uint32_t sum[Channels] = {};
      for (int t = 0; t < count; ++t) {
        const uint32_t p = source[t], w = weights[t];
        for (int c = 0; c < Channels; ++c) sum[c] += ((p >> (8 * c)) & 0xFF) * w;
      }
      for (int c = 0; c < Channels; ++c) out[c * plane + x] = static_cast<uint16_t>(sum[c]);
    }
  }
}

namespace {

// One output row of one channel mixed down from the narrowed rows it covers. The one- and
// two-row cases are the common ones, and simple enough for the compiler to do many pixels
// at once.
// `width` values from `first` on, the narrowed rows `stride` values apart.
template <typename Out>
void MixDown(const uint16_t* first, size_t stride, int width, const uint16_t* weights, int count, Out* out) {
  if (count == 1) {
    for (int i = 0; i < width; ++i) out[i] = static_cast<Out>((first[i] + 128u) >> 8);
  } else if (count == 2) {
    const uint32_t wa = weights[0], wb = weights[1];
    const uint16_t* second = first + stride;
    for (int i = 0; i < width; ++i) out[i] = static_cast<Out>((first[i] * wa + second[i] * wb + 32768u) >> 16);
  } else {
    for (int i = 0; i < width; ++i) {
      uint32_t sum = 32768u;
      for (int t = 0; t < count; ++t) sum += first[static_cast<size_t>(t) * stride + i] * uint32_t{weights[t]};
      out[i] = static_cast<Out>(sum >> 16);
    }
  }
}

}  // namespace

int SharpScaler::PaddedTaps(int maxCount) { return maxCount <= 4 ? maxCount : maxCount <= 8 ? 8 : 0; }

// Every output pixel of a row with the same number of taps (the most any has, rounded up to
// the loop that takes it, shares of 0 filling in), so that the loop below runs without a
// branch per pixel. A pixel whose taps would reach past the row's end starts earlier, its
// shares moved along; a row narrower than the taps has the shares of its own pixels only.
// The shares are kept tap by tap, each repeated for the pixel's four bytes, so that a row is
// mixed byte by byte in one straight loop.
void SharpScaler::PadTaps() {
  const int taps = PaddedTaps(across_.MaxCount), source = sourceWidth_;
  paddedFirst_.assign(outputWidth_, 0);
  if (taps == 0 || taps > source) {
    paddedWeights_.clear();
    return;
  }
  const size_t bytes = static_cast<size_t>(outputWidth_) * 4;
  paddedWeights_.assign(bytes * taps, 0);
  gathered_.assign(static_cast<size_t>(outputWidth_) * taps, 0);
  for (int x = 0; x < outputWidth_; ++x) {
    const int count = across_.Count[x];
    int first = across_.First[x];
    int lead = 0;
    if (first + taps > source) {
      lead = first + taps - source;
      first = source - taps;
    }
    paddedFirst_[x] = static_cast<uint16_t>(first);
    for (int t = 0; t < count; ++t)
      for (int c = 0; c < 4; ++c)
        paddedWeights_[(lead + t) * bytes + 4 * static_cast<size_t>(x) + c] = across_.Weights[across_.Offset[x] + t];
  }
}

// Source row `y` through the colour table, or nullptr when it need not be narrowed again.
const uint32_t* SharpScaler::ColouredRowIfChanged(const uint8_t* indices, const uint32_t* colours,
                                                  int y) {
  if (!RowChanged(indices, y)) return nullptr;
  const uint8_t* row = indices + static_cast<size_t>(y) * sourceWidth_;
  uint32_t* colourRow = colourRow_.data();
  for (int x = 0; x < sourceWidth_; ++x) colourRow[x] = colours[row[x]];
  return colourRow;
}

// Whether source row `y` must be narrowed again. A row keeps its narrowed values while its
// indices are those it had and none of the colours it uses has changed: the logo falling or
// the dots moving touch a few rows, and a page fade changes three colours that only the rows
// with text use.
bool SharpScaler::RowChanged(const uint8_t* indices, int y) {
  uint8_t* last = lastIndices_.data() + static_cast<size_t>(y) * sourceWidth_;
  uint64_t* uses = rowUses_.data() + static_cast<size_t>(y) * 4;
  const uint8_t* row = indices + static_cast<size_t>(y) * sourceWidth_;
  const bool coloursKept = rowsValid_ && ((uses[0] & changedColours_[0]) | (uses[1] & changedColours_[1]) |
                                          (uses[2] & changedColours_[2]) | (uses[3] & changedColours_[3])) == 0;
  // With its colours as they were, only the columns from the first changed pixel to the last
  // are redone (and the output columns their taps reach).
  int from = 0, to = sourceWidth_;
  if (coloursKept) {
    if (std::memcmp(last, row, sourceWidth_) == 0) return false;
    while (last[from] == row[from]) ++from;
    while (last[to - 1] == row[to - 1]) --to;
  }
  spanFrom_[y] = firstReached_[from];
  spanTo_[y] = std::max(spanFrom_[y], lastReached_[to - 1] + 1);
  std::memcpy(last, row, sourceWidth_);
  renarrowed_[y] = 1;
  uses[0] = uses[1] = uses[2] = uses[3] = 0;
  for (int x = 0; x < sourceWidth_; ++x) uses[row[x] >> 6] |= uint64_t{1} << (row[x] & 63);
  return true;
}

void SharpScaler::CheckColours(const uint32_t* colours) {
  std::fill(renarrowed_.begin(), renarrowed_.end(), uint8_t{0});
  for (uint64_t& bits : changedColours_) bits = 0;
  for (int i = 0; i < 256; ++i)
    if (colours[i] != lastColours_[i]) changedColours_[i >> 6] |= uint64_t{1} << (i & 63);
  std::memcpy(lastColours_, colours, sizeof lastColours_);
}

namespace {

// One output pixel's `count` taps, four channels at once, two to a 32-bit word: with the
// shares of one output pixel adding up to 256, each 16-bit half holds its channel's sum
// without spilling into the other. Back in channel order, so that mixing down gives the
// output's bytes as they lie.
inline void NarrowPixel(const uint32_t* source, const uint16_t* w, int count, uint16_t* out) {
  uint32_t even = 0, odd = 0;
  for (int t = 0; t < count; ++t) {
    even += (source[t] & 0x00FF00FFu) * w[t];
    odd += ((source[t] >> 8) & 0x00FF00FFu) * w[t];
  }
  const uint64_t channels = (even & 0xFFFFu) | uint64_t{odd & 0xFFFFu} << 16 | uint64_t{even >> 16} << 32 |
                            uint64_t{odd >> 16} << 48;
  std::memcpy(out, &channels, sizeof channels);
}

}  // namespace

// Every source row whose colours changed narrowed across, output pixel x of a row by
// `narrowPixel(colourRow, x, out)`.
template <typename NarrowPixelOf>
void SharpScaler::NarrowChangedRows(const uint8_t* indices, const uint32_t* colours, NarrowPixelOf narrowPixel) {
  // Locals, so that the stores below cannot make the compiler fetch the tables again.
  const int width = outputWidth_, sourceHeight = sourceHeight_;
  uint16_t* narrowed = narrowed_.data();
  for (int y = 0; y < sourceHeight; ++y) {
    const uint32_t* colourRow = ColouredRowIfChanged(indices, colours, y);
    if (!colourRow) continue;
    uint16_t* out = narrowed + static_cast<size_t>(y) * width * 4;
    for (int x = spanFrom_[y]; x < spanTo_[y]; ++x) narrowPixel(colourRow, x, out + 4 * x);
  }
}

// Every pixel with the padded number of taps, a constant the compiler unrolls: each tap's
// source pixels gathered into a row of their own, then every byte of the output row mixed
// from them in one loop of 16-bit steps (a byte times a share of 256, summed over shares that
// add up to 256, fits), which the compiler does many at once.
template <int Taps>
void SharpScaler::NarrowPackedRows(const uint8_t* indices, const uint32_t* colours) {
  const int width = outputWidth_, sourceHeight = sourceHeight_;
  const size_t bytes = static_cast<size_t>(width) * 4;
  const uint16_t* firsts = paddedFirst_.data();
  const uint16_t* weights = paddedWeights_.data();
  uint32_t* gathered = gathered_.data();
  uint16_t* narrowed = narrowed_.data();
  for (int y = 0; y < sourceHeight; ++y) {
    const uint32_t* colourRow = ColouredRowIfChanged(indices, colours, y);
    if (!colourRow) continue;
    const int spanFrom = spanFrom_[y], spanTo = spanTo_[y];
    for (int x = spanFrom; x < spanTo; ++x) {
      const uint32_t* source = colourRow + firsts[x];
      for (int t = 0; t < Taps; ++t) gathered[static_cast<size_t>(t) * width + x] = source[t];
    }
    const uint8_t* from = reinterpret_cast<const uint8_t*>(gathered);
    uint16_t* out = narrowed + static_cast<size_t>(y) * bytes;
    for (size_t i = 4 * static_cast<size_t>(spanFrom); i < 4 * static_cast<size_t>(spanTo); ++i) {
      uint16_t sum = 0;
      for (int t = 0; t < Taps; ++t)
        sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(from[t * bytes + i] * weights[t * bytes + i]));
      out[i] = sum;
    }
  }
}

// The same with each pixel's own number of taps: for shrinks below an eighth (a tiny window)
// and for rows narrower than the padded taps.
void SharpScaler::NarrowPackedRowsAnyCount(const uint8_t* indices, const uint32_t* colours) {
  const uint16_t* firsts = across_.First.data();
  const uint16_t* weights = across_.Weights.data();
  const auto* offsets = across_.Offset.data();
  const auto* counts = across_.Count.data();
  NarrowChangedRows(indices, colours, [=](const uint32_t* colourRow, int x, uint16_t* out) {
    NarrowPixel(colourRow + firsts[x], weights + offsets[x], counts[x], out);
  });
}

void SharpScaler::NarrowPacked(const uint8_t* indices, const uint32_t* colours) {
  CheckColours(colours);
  if (paddedWeights_.empty()) return NarrowPackedRowsAnyCount(indices, colours);
  switch (PaddedTaps(across_.MaxCount)) {
    case 1: NarrowPackedRows<1>(indices, colours); break;
    case 2: NarrowPackedRows<2>(indices, colours); break;
    case 3: NarrowPackedRows<3>(indices, colours); break;
    case 4: NarrowPackedRows<4>(indices, colours); break;
    default: NarrowPackedRows<8>(indices, colours); break;  // shrinking to between an eighth and a quarter
  }
}

// Whether output row `y` must be mixed again, and its columns `from` to `to` - 1 that must:
// the buffer holds the last frame's rows unless it is another buffer than last time, and a
// row's columns are as they were where none of its narrowed rows was redone.
bool SharpScaler::OutputRowChanged(int y, bool bufferKept, int& from, int& to) const {
  from = 0;
  to = outputWidth_;
  if (!bufferKept) return true;
  const int first = down_.First[y], count = down_.Count[y];
  from = outputWidth_;
  to = 0;
  for (int t = 0; t < count; ++t)
    if (renarrowed_[first + t]) {
      from = std::min(from, spanFrom_[first + t]);
      to = std::max(to, spanTo_[first + t]);
    }
  return from < to;
}

void SharpScaler::Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch) {
  const bool kept = rowsValid_ && lastOutput_ == out && lastPitch_ == outPitch;
  NarrowPacked(indices, colours);
  rowsValid_ = true;
  lastOutput_ = out;
  lastPitch_ = outPitch;
  const int height = outputHeight_;
  const size_t values = static_cast<size_t>(outputWidth_) * 4;
  const uint16_t* narrowed = narrowed_.data();
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "channel 0 is the lowest byte in memory");
  written_.clear();
  for (int y = 0; y < height; ++y) {
    int from = 0, to = 0;
    if (!OutputRowChanged(y, kept, from, to)) continue;
    MixDown(narrowed + static_cast<size_t>(down_.First[y]) * values + 4 * static_cast<size_t>(from), values,
            4 * (to - from), down_.Weights.data() + down_.Offset[y], down_.Count[y],
            reinterpret_cast<uint8_t*>(out + static_cast<size_t>(y) * outPitch + from));
    NoteWritten(written_, y, from, to - from);
  }
}

void SharpScaler::NoteWritten(std::vector<RowRun>& runs, int y, int x, int width) {
  if (!runs.empty() && runs.back().First + runs.back().Count == y && runs.back().X == x && runs.back().Width == width)
    ++runs.back().Count;
  else
    runs.push_back({y, 1, x, width});
}

void SharpScaler::ScalePlanes(const uint8_t* indices, const uint32_t* colours, uint8_t* const* planes,
                              const int* pitches) {
  const bool kept = rowsValid_ && lastOutput_ == planes[0] && lastPitch_ == pitches[0];
  CheckColours(colours);
  switch (channels_) {
    case 1: Narrow<1>(indices, colours); break;
    case 2: Narrow<2>(indices, colours); break;
    case 3: Narrow<3>(indices, colours); break;
    default: Narrow<4>(indices, colours); break;
  }
  rowsValid_ = true;
  lastOutput_ = planes[0];
  lastPitch_ = pitches[0];
  const int width = outputWidth_;
  const size_t plane = static_cast<size_t>(sourceHeight_) * width;
  written_.clear();
  for (int y = 0; y < outputHeight_; ++y) {
    int from = 0, to = 0;
    if (!OutputRowChanged(y, kept, from, to)) continue;
    NoteWritten(written_, y, from, to - from);
    const size_t first = static_cast<size_t>(down_.First[y]) * width + from;
    for (int c = 0; c < channels_; ++c)
      MixDown(narrowed_.data() + c * plane + first, width, to - from, down_.Weights.data() + down_.Offset[y],
              down_.Count[y], planes[c] + static_cast<size_t>(y) * pitches[c] + from);
  }
}
