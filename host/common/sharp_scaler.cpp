#include "host/common/sharp_scaler.h"

#include <algorithm>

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
  for (int j = 0; j < output; ++j) {
    const uint64_t begin = j * total, end = begin + total;
    const int first = static_cast<int>(begin / sourceSpan);
    taps.First[j] = static_cast<uint16_t>(first);
    taps.Offset[j] = static_cast<uint32_t>(taps.Weights.size());
    // Shares of 256 from the running sum, so that each group adds up to exactly 256.
    uint64_t covered = 0;
    int given = 0, count = 0;
    for (int s = first; s < source && static_cast<uint64_t>(s) * sourceSpan < end; ++s) {
      const uint64_t from = std::max<uint64_t>(begin, s * sourceSpan);
      const uint64_t to = std::min<uint64_t>(end, (s + 1) * sourceSpan);
      covered += to - from;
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
    taps.Count[j] = static_cast<uint8_t>(count);
    taps.MaxCount = std::max(taps.MaxCount, count);
  }
  return taps;
}

void SharpScaler::Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight) {
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && outputWidth == outputWidth_ &&
      outputHeight == outputHeight_)
    return;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  across_ = MakeScaleTaps(sourceWidth, outputWidth);
  down_ = MakeScaleTaps(sourceHeight, outputHeight);
  colourRow_.resize(sourceWidth);
  narrowed_.resize(static_cast<size_t>(sourceHeight) * outputWidth * 4);
}

namespace {

// One row of packed colours scaled across into four 16-bit channels (value x 256).
void ScaleAcross(const uint32_t* row, const ScaleTaps& taps, int width, uint16_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint32_t* source = row + taps.First[x];
    const uint16_t* weights = taps.Weights.data() + taps.Offset[x];
    const int count = taps.Count[x];
    if (count == 1) {
      const uint32_t p = source[0];
      out[0] = static_cast<uint16_t>((p & 0xFF) << 8);
      out[1] = static_cast<uint16_t>(((p >> 8) & 0xFF) << 8);
      out[2] = static_cast<uint16_t>(((p >> 16) & 0xFF) << 8);
      out[3] = static_cast<uint16_t>((p >> 24) << 8);
    } else {
      uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
      for (int t = 0; t < count; ++t) {
        const uint32_t p = source[t], w = weights[t];
        c0 += (p & 0xFF) * w;
        c1 += ((p >> 8) & 0xFF) * w;
        c2 += ((p >> 16) & 0xFF) * w;
        c3 += (p >> 24) * w;
      }
      out[0] = static_cast<uint16_t>(c0);
      out[1] = static_cast<uint16_t>(c1);
      out[2] = static_cast<uint16_t>(c2);
      out[3] = static_cast<uint16_t>(c3);
    }
    out += 4;
  }
}

// Output rows from one or two narrowed rows: the common cases, kept simple enough for the
// compiler to do many channels at once.
void ScaleDownOne(const uint16_t* a, int values, uint32_t* out) {
  for (int i = 0; i < values; i += 4) {
    const uint32_t c0 = (a[i] + 128u) >> 8, c1 = (a[i + 1] + 128u) >> 8;
    const uint32_t c2 = (a[i + 2] + 128u) >> 8, c3 = (a[i + 3] + 128u) >> 8;
    out[i / 4] = c0 | c1 << 8 | c2 << 16 | c3 << 24;
  }
}

void ScaleDownTwo(const uint16_t* a, uint32_t wa, const uint16_t* b, uint32_t wb, int values,
                  uint32_t* out) {
  for (int i = 0; i < values; i += 4) {
    const uint32_t c0 = (a[i] * wa + b[i] * wb + 32768u) >> 16;
    const uint32_t c1 = (a[i + 1] * wa + b[i + 1] * wb + 32768u) >> 16;
    const uint32_t c2 = (a[i + 2] * wa + b[i + 2] * wb + 32768u) >> 16;
    const uint32_t c3 = (a[i + 3] * wa + b[i + 3] * wb + 32768u) >> 16;
    out[i / 4] = c0 | c1 << 8 | c2 << 16 | c3 << 24;
  }
}

}  // namespace

void SharpScaler::Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch) {
  const int values = outputWidth_ * 4;
  for (int y = 0; y < sourceHeight_; ++y) {
    const uint8_t* row = indices + static_cast<size_t>(y) * sourceWidth_;
    for (int x = 0; x < sourceWidth_; ++x) colourRow_[x] = colours[row[x]];
    ScaleAcross(colourRow_.data(), across_, outputWidth_, narrowed_.data() + static_cast<size_t>(y) * values);
  }
  for (int y = 0; y < outputHeight_; ++y) {
    uint32_t* line = out + static_cast<size_t>(y) * outPitch;
    const uint16_t* first = narrowed_.data() + static_cast<size_t>(down_.First[y]) * values;
    const uint16_t* weights = down_.Weights.data() + down_.Offset[y];
    const int count = down_.Count[y];
    if (count == 1) {
      ScaleDownOne(first, values, line);
    } else if (count == 2) {
      ScaleDownTwo(first, weights[0], first + values, weights[1], values, line);
    } else {
      for (int i = 0; i < values; i += 4) {
        uint32_t c[4] = {32768u, 32768u, 32768u, 32768u};
        for (int t = 0; t < count; ++t)
          for (int k = 0; k < 4; ++k) c[k] += first[t * values + i + k] * uint32_t{weights[t]};
        line[i / 4] = (c[0] >> 16) | (c[1] >> 16) << 8 | (c[2] >> 16) << 16 | (c[3] >> 16) << 24;
      }
    }
  }
}
