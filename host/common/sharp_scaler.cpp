/*
 * Resizes a picture of palette indices by averaging the source area under each output pixel.
 * MakeScaleTaps works out, for one axis, which source pixels an output pixel covers and their
 * shares of 256. Configure builds these tables for both axes and sizes the buffers, so it must run
 * before either scaling call. Narrow then looks up the colours and shrinks or stretches each
 * source row to the output width, and MixDown blends the resulting rows into output rows. Scale
 * packs four channels into 32-bit pixels, while ScalePlanes writes each channel to a plane of its
 * own.
 */
#include "host/common/sharp_scaler.h"

#include <algorithm>

ScaleTaps MakeScaleTaps(int source, int output, int factor) {
  ScaleTaps taps;
  // Without a given factor it is output / source rounded up, at least 1: 640 to 1600 gives 3. The
  // source size must not be zero.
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
    // With source 2, output 3 and factor 2, total is 4 and sourceSpan 6. Pixel 0 spans [0, 4) and
    // takes 256 of source 0; pixel 1 spans [4, 8) and takes 128 of each; pixel 2 takes 256 of
    // source 1.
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
      // Rounding the running sum keeps errors from adding up: three equal parts reach 85, 171 and
      // 256, giving shares of 85, 86 and 85.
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
    // Weights pair with source pixels by position, so dropping the first one must also move First
    // on. Shares of zero leave the sum at 256.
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

void SharpScaler::Configure(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight,
                            int channels, int factorX, int factorY) {
  // An unchanged setup keeps its tables and buffers, which makes repeated calls cheap. The factors
  // compared are those asked for, not the ones MakeScaleTaps derives.
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && outputWidth == outputWidth_ &&
      outputHeight == outputHeight_ && channels == channels_ && factorX == factorX_ && factorY == factorY_)
    return;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  channels_ = channels;
  factorX_ = factorX;
  factorY_ = factorY;
  across_ = MakeScaleTaps(sourceWidth, outputWidth, factorX);
  down_ = MakeScaleTaps(sourceHeight, outputHeight, factorY);
  colourRow_.resize(sourceWidth);
  // One plane per channel, each with the source's height and the output's width, since only the
  // horizontal pass has run by then.
  narrowed_.resize(static_cast<size_t>(sourceHeight) * outputWidth * channels);
  sum_.resize(outputWidth);  // four rows of 8-bit values
}

// Every source row through the colours and across to the output width, one plane per
// channel, as 16-bit values holding value x 256.
template <int Channels>
void SharpScaler::Narrow(const uint8_t* indices, const uint32_t* colours) {
  const int width = outputWidth_;
  const size_t plane = static_cast<size_t>(sourceHeight_) * width;
  for (int y = 0; y < sourceHeight_; ++y) {
    const uint8_t* row = indices + static_cast<size_t>(y) * sourceWidth_;
    for (int x = 0; x < sourceWidth_; ++x) colourRow_[x] = colours[row[x]];
    uint16_t* out = narrowed_.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint32_t* source = colourRow_.data() + across_.First[x];
      const int count = across_.Count[x];
      // A lone tap has the full weight of 256, so a shift by 8 replaces the multiplication.
      if (count == 1) {
        const uint32_t p = source[0];
        for (int c = 0; c < Channels; ++c) out[c * plane + x] = static_cast<uint16_t>(((p >> (8 * c)) & 0xFF) << 8);
        continue;
      }
      const uint16_t* weights = across_.Weights.data() + across_.Offset[x];
      uint32_t sum[Channels] = {};
      for (int t = 0; t < count; ++t) {
        const uint32_t p = source[t], w = weights[t];
        for (int c = 0; c < Channels; ++c) sum[c] += ((p >> (8 * c)) & 0xFF) * w;
      }
      // The weights add up to 256, so the sum is at most 255 x 256 = 65280 and fits 16 bits.
      for (int c = 0; c < Channels; ++c) out[c * plane + x] = static_cast<uint16_t>(sum[c]);
    }
  }
}

namespace {

// One output row of one channel mixed down from the narrowed rows it covers. The one- and
// two-row cases are the common ones, and simple enough for the compiler to do many pixels
// at once.
template <typename Out>
void MixDown(const uint16_t* first, int width, const uint16_t* weights, int count, Out* out) {
  if (count == 1) {
    // The values hold 8 fraction bits; adding 128, half a unit, rounds to the nearest.
    for (int i = 0; i < width; ++i) out[i] = static_cast<Out>((first[i] + 128u) >> 8);
  } else if (count == 2) {
    const uint32_t wa = weights[0], wb = weights[1];
    const uint16_t* second = first + width;
    // Two weightings by 256 leave 16 fraction bits, and 32768 is half a unit. The largest sum,
    // 65280 x 256 + 32768, fits 32 bits and still shifts down to 255.
    for (int i = 0; i < width; ++i) out[i] = static_cast<Out>((first[i] * wa + second[i] * wb + 32768u) >> 16);
  } else {
    for (int i = 0; i < width; ++i) {
      uint32_t sum = 32768u;
      for (int t = 0; t < count; ++t) sum += first[static_cast<size_t>(t) * width + i] * uint32_t{weights[t]};
      out[i] = static_cast<Out>(sum >> 16);
    }
  }
}

}  // namespace

void SharpScaler::Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch) {
  // This fills four planes of narrowed_, so Configure must have been given four channels. It
  // covers every source row first, because neighbouring output rows may draw on the same ones.
  Narrow<4>(indices, colours);
  const int width = outputWidth_;
  const size_t plane = static_cast<size_t>(sourceHeight_) * width;
  // Each 32-bit element of sum_ gives four bytes, so its outputWidth_ elements hold one byte row
  // per channel.
  uint8_t* sums = reinterpret_cast<uint8_t*>(sum_.data());
  for (int y = 0; y < outputHeight_; ++y) {
    const size_t first = static_cast<size_t>(down_.First[y]) * width;
    for (int c = 0; c < 4; ++c)
      MixDown(narrowed_.data() + c * plane + first, width, down_.Weights.data() + down_.Offset[y],
              down_.Count[y], sums + static_cast<size_t>(c) * width);
    // outPitch counts 32-bit pixels, whereas the pitches of ScalePlanes count bytes.
    uint32_t* line = out + static_cast<size_t>(y) * outPitch;
    const uint8_t *c0 = sums, *c1 = sums + width, *c2 = sums + 2 * width, *c3 = sums + 3 * width;
    for (int x = 0; x < width; ++x)
      line[x] = uint32_t{c0[x]} | uint32_t{c1[x]} << 8 | uint32_t{c2[x]} << 16 | uint32_t{c3[x]} << 24;
  }
}

void SharpScaler::ScalePlanes(const uint8_t* indices, const uint32_t* colours, uint8_t* const* planes,
                              const int* pitches) {
  // The channel count is a template argument, so the inner loops of Narrow have a fixed length.
  switch (channels_) {
    case 1: Narrow<1>(indices, colours); break;
    case 2: Narrow<2>(indices, colours); break;
    case 3: Narrow<3>(indices, colours); break;
    default: Narrow<4>(indices, colours); break;
  }
  const int width = outputWidth_;
  const size_t plane = static_cast<size_t>(sourceHeight_) * width;
  for (int y = 0; y < outputHeight_; ++y) {
    const size_t first = static_cast<size_t>(down_.First[y]) * width;
    for (int c = 0; c < channels_; ++c)
      MixDown(narrowed_.data() + c * plane + first, width, down_.Weights.data() + down_.Offset[y],
              down_.Count[y], planes[c] + static_cast<size_t>(y) * pitches[c]);
  }
}
