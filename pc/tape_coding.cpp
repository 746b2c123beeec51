// A coded stretch: one mode byte per channel, then the channels' residuals one after the
// other, each a Rice code whose parameter follows the running mean of the codes before it, in
// runs of ZeroRun led by a bit that says whether the run holds any but zeros; in a stream of
// bits read from each byte's lowest bit up.
//
// The mode byte: bits 0-1 the predictor's order (0 to 3), bit 2 the reference taken away first,
// bit 3 (the second channel only) the first channel's predicted values taken away too.
#include "pc/tape_coding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

static_assert(std::endian::native == std::endian::little, "the bits are read eight bytes at a time");

constexpr unsigned MaxOrder = 3;
constexpr uint8_t OrderBits = 3, WithReference = 4, LessFirstChannel = 8;
// A quotient this long is written as this many ones and the value itself in ValueBits.
constexpr unsigned UnaryLimit = 24;
constexpr unsigned ValueBits = 24;
// Each run of this many codes is led by a bit: 0 when all of them are 0 (and left out).
constexpr size_t ZeroRun = 64;
constexpr uint32_t StartingMean = 16u << 3;  // eight times the running mean

int32_t SampleAt(const SoundFormat& format, const uint8_t* samples, size_t index) {
  if (format.BitsPerSample == 8) return int32_t{samples[index]} - 128;
  int16_t value;
  std::memcpy(&value, samples + 2 * index, sizeof value);
  return value;
}

bool StoreSample(const SoundFormat& format, uint8_t* samples, size_t index, int32_t value) {
  if (format.BitsPerSample == 8) {
    if (value < -128 || value > 127) return false;
    samples[index] = static_cast<uint8_t>(value + 128);
    return true;
  }
  if (value < -32768 || value > 32767) return false;
  const auto sample = static_cast<int16_t>(value);
  std::memcpy(samples + 2 * index, &sample, sizeof sample);
  return true;
}

uint32_t ZigZag(int32_t value) {
  return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}
int32_t UnZigZag(uint32_t code) {
  return static_cast<int32_t>(code >> 1) ^ -static_cast<int32_t>(code & 1);
}

// The value predicted from the three before it (h1 the last).
template <unsigned Order>
int32_t Predict(int32_t h1, int32_t h2, int32_t h3) {
  if constexpr (Order == 0) return 0;
  else if constexpr (Order == 1) return h1;
  else if constexpr (Order == 2) return 2 * h1 - h2;
  else return 3 * h1 - 3 * h2 + h3;
}

unsigned RiceParameter(uint32_t mean) {
  const uint32_t average = (mean * 3) >> 5;  // three quarters of the mean suits a Rice code
  return average == 0 ? 0u : static_cast<unsigned>(std::bit_width(average)) - 1u;
}
uint32_t NextMean(uint32_t mean, uint32_t code) { return mean + code - (mean >> 3); }

// Writes into a buffer sized for the worst case (every code at its longest).
// Each Put adds at most 32 bits to fewer than 32 held.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* at) : at_(at) {}
  void Put(uint64_t value, unsigned bits) {
    held_ |= value << count_;
    count_ += bits;
    if (count_ >= 32) {
      for (unsigned i = 0; i < 4; ++i) at_[i] = static_cast<uint8_t>(held_ >> (8 * i));
      at_ += 4;
      held_ >>= 32;
      count_ -= 32;
    }
  }
  void Code(uint32_t code, unsigned k) {
    const uint32_t quotient = code >> k;
    if (quotient < UnaryLimit) {
      Put((uint64_t{1} << quotient) - 1, quotient + 1);  // the ones, then a zero
      Put(code & ((uint64_t{1} << k) - 1), k);
    } else {
      Put((uint64_t{1} << UnaryLimit) - 1, UnaryLimit);
      Put(code, ValueBits);
    }
  }
  uint8_t* Flush() {
    while (count_ > 0) {
      *at_++ = static_cast<uint8_t>(held_);
      held_ >>= 8;
      count_ = count_ > 8 ? count_ - 8 : 0;
    }
    return at_;
  }

 private:
  uint8_t* at_;
  uint64_t held_ = 0;
  unsigned count_ = 0;
};
// The most bytes one code takes.
constexpr size_t LongestCodeBytes = (UnaryLimit + ValueBits + 7) / 8;

class BitReader {
 public:
  BitReader(const uint8_t* at, const uint8_t* end) : at_(at), end_(end) {}
  uint32_t Code(unsigned k) {
    Fill();
    const auto ones = static_cast<unsigned>(std::countr_one(held_));
    if (ones >= UnaryLimit) {
      Skip(UnaryLimit);
      Fill();
      return Take(ValueBits);
    }
    Skip(ones + 1);
    return (ones << k) | Take(k);
  }
  bool Flag() {
    Fill();
    return Take(1) != 0;
  }
  // False when more bits were read than the coding holds.
  bool WithinCoding() const { return padding_ * 8 <= count_; }

 private:
  void Fill() {
    if (count_ > 56) return;
    if (end_ - at_ >= 8) {
      // Whole bytes of the next eight, as many as fit.
      uint64_t word;
      std::memcpy(&word, at_, sizeof word);
      const unsigned bytes = (63 - count_) / 8;
      held_ |= word << count_;
      at_ += bytes;
      count_ += 8 * bytes;
      held_ &= (uint64_t{1} << count_) - 1;
      return;
    }
    while (count_ <= 56) {
      uint64_t byte = 0;
      if (at_ < end_) byte = *at_++;
      else ++padding_;
      held_ |= byte << count_;
      count_ += 8;
    }
  }
  void Skip(unsigned bits) {
    held_ >>= bits;
    count_ -= bits;
  }
  uint32_t Take(unsigned bits) {
    const auto value = static_cast<uint32_t>(held_ & ((uint64_t{1} << bits) - 1));
    Skip(bits);
    return value;
  }

  const uint8_t* at_;
  const uint8_t* end_;
  uint64_t held_ = 0;
  unsigned count_ = 0;
  size_t padding_ = 0;
};

// Values with the three before the first (zero) in front: `Lead` places.
constexpr size_t Lead = 3;

// What each order's residuals of the values after `Lead` add up to, their magnitudes summed,
// of every CostStride-th value (enough to choose by, and a quarter of the work), in runs short
// enough for 32 bits.
constexpr size_t CostStride = 4;
std::array<uint64_t, MaxOrder + 1> OrderCosts(const std::vector<int32_t>& values) {
  constexpr size_t Run = 1024;  // residuals stay below 2^21
  std::array<uint64_t, MaxOrder + 1> costs{};
  const int32_t* v = values.data();
  for (size_t from = Lead; from < values.size(); from += Run) {
    const size_t to = std::min(values.size(), from + Run);
    uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
    for (size_t i = from; i < to; i += CostStride) {
      const int32_t e1 = v[i] - v[i - 1];
      const int32_t e2 = e1 - (v[i - 1] - v[i - 2]);
      const int32_t e3 = e2 - (v[i - 1] - 2 * v[i - 2] + v[i - 3]);
      c0 += static_cast<uint32_t>(std::abs(v[i]));
      c1 += static_cast<uint32_t>(std::abs(e1));
      c2 += static_cast<uint32_t>(std::abs(e2));
      c3 += static_cast<uint32_t>(std::abs(e3));
    }
    costs[0] += c0;
    costs[1] += c1;
    costs[2] += c2;
    costs[3] += c3;
  }
  return costs;
}

// One channel's samples (less the reference's when given), after `Lead` zeros.
template <uint8_t Bits>
void ChannelValuesOf(const SoundFormat& format, const uint8_t* samples, const uint8_t* reference, size_t frames,
                     unsigned channel, std::vector<int32_t>& values) {
  const SoundFormat width{format.Rate, format.Channels, Bits};
  const unsigned channels = format.Channels;
  values.resize(frames + Lead);
  for (size_t i = 0; i < Lead; ++i) values[i] = 0;
  for (size_t i = 0; i < frames; ++i) {
    const size_t index = i * channels + channel;
    values[i + Lead] = SampleAt(width, samples, index) - (reference ? SampleAt(width, reference, index) : 0);
  }
}
void ChannelValues(const SoundFormat& format, const uint8_t* samples, const uint8_t* reference, size_t frames,
                   unsigned channel, std::vector<int32_t>& values) {
  if (format.BitsPerSample == 8) ChannelValuesOf<8>(format, samples, reference, frames, channel, values);
  else ChannelValuesOf<16>(format, samples, reference, frames, channel, values);
}

template <unsigned Order>
void CodeResiduals(const std::vector<int32_t>& values, BitWriter& bits) {
  uint32_t mean = StartingMean;
  const int32_t* v = values.data();
  std::array<uint32_t, ZeroRun> codes;
  for (size_t from = Lead; from < values.size(); from += ZeroRun) {
    const size_t count = std::min(ZeroRun, values.size() - from);
    uint32_t any = 0;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = from + i;
      codes[i] = ZigZag(v[at] - Predict<Order>(v[at - 1], v[at - 2], v[at - 3]));
      any |= codes[i];
    }
    bits.Put(any != 0, 1);
    if (any == 0) continue;
    for (size_t i = 0; i < count; ++i) {
      bits.Code(codes[i], RiceParameter(mean));
      mean = NextMean(mean, codes[i]);
    }
  }
}

// One channel's samples back from its codes; false where a sample falls outside its width.
template <unsigned Order>
bool DecodeChannel(const SoundFormat& format, BitReader& bits, const uint8_t* reference, unsigned channel,
                   bool lessFirst, std::vector<int32_t>& first, uint8_t* samples, size_t frames) {
  const unsigned channels = format.Channels;
  int32_t h1 = 0, h2 = 0, h3 = 0;
  uint32_t mean = StartingMean;
  bool coded = false;
  for (size_t i = 0; i < frames; ++i) {
    if (i % ZeroRun == 0) coded = bits.Flag();
    uint32_t code = 0;
    if (coded) {
      code = bits.Code(RiceParameter(mean));
      mean = NextMean(mean, code);
    }
    const int32_t value = UnZigZag(code) + Predict<Order>(h1, h2, h3);
    const size_t index = i * channels + channel;
    int32_t sample = value;
    if (lessFirst) sample += first[i];
    if (reference) sample += SampleAt(format, reference, index);
    if (!StoreSample(format, samples, index, sample)) return false;
    if (channel == 0) first[i] = value;
    h3 = h2;
    h2 = h1;
    h1 = value;
  }
  return true;
}

}  // namespace

void EncodeSound(const SoundFormat& format, const uint8_t* samples, size_t frames, const uint8_t* reference,
                 std::vector<uint8_t>& out) {
  const unsigned channels = format.Channels;
  // Room for the worst: every code at its longest, and each run's leading bit.
  const size_t runs = channels * ((frames + ZeroRun - 1) / ZeroRun);
  out.assign(channels + frames * channels * LongestCodeBytes + runs / 8 + 8, 0);
  BitWriter bits(out.data() + channels);
  std::vector<int32_t> first, candidate, best, plain;
  for (unsigned channel = 0; channel < channels; ++channel) {
    // The values to predict: the samples, less the reference and (second channel) less the
    // first channel's values, each way tried and the cheapest kept.
    uint64_t bestCost = UINT64_MAX;
    uint8_t mode = 0;
    // The reference first: where it leaves next to nothing (the song's pass before) the other
    // ways are not tried.
    for (unsigned way : {1u, 3u, 0u, 2u}) {
      const bool lessReference = (way & 1) != 0, lessFirst = (way & 2) != 0;
      if ((lessReference && !reference) || (lessFirst && channel != 1)) continue;
      if (bestCost <= frames / (8 * CostStride)) break;
      if (!lessFirst) {
        ChannelValues(format, samples, lessReference ? reference : nullptr, frames, channel, candidate);
        if (!lessReference) plain = candidate;
      } else {
        if (lessReference) ChannelValues(format, samples, reference, frames, channel, candidate);
        else candidate = plain;
        for (size_t i = Lead; i < candidate.size(); ++i) candidate[i] -= first[i];
      }
      const auto costs = OrderCosts(candidate);
      bool better = false;
      for (unsigned order = 0; order <= MaxOrder; ++order)
        if (costs[order] < bestCost) {
          bestCost = costs[order];
          mode = static_cast<uint8_t>(order | (lessReference ? WithReference : 0u) | (lessFirst ? LessFirstChannel : 0u));
          better = true;
        }
      if (better) best.swap(candidate);
    }
    out[channel] = mode;
    switch (mode & OrderBits) {
      case 0: CodeResiduals<0>(best, bits); break;
      case 1: CodeResiduals<1>(best, bits); break;
      case 2: CodeResiduals<2>(best, bits); break;
      default: CodeResiduals<3>(best, bits); break;
    }
    if (channel == 0) first.swap(best);
  }
  out.resize(static_cast<size_t>(bits.Flush() - out.data()));
}

bool DecodeSound(const SoundFormat& format, const uint8_t* coded, size_t codedBytes, const uint8_t* reference,
                 uint8_t* samples, size_t frames) {
  const unsigned channels = format.Channels;
  if (codedBytes < channels) return false;
  std::vector<int32_t> first(frames);
  BitReader bits(coded + channels, coded + codedBytes);
  for (unsigned channel = 0; channel < channels; ++channel) {
    const uint8_t mode = coded[channel];
    const bool lessReference = (mode & WithReference) != 0, lessFirst = (mode & LessFirstChannel) != 0;
    if ((mode & ~(OrderBits | WithReference | LessFirstChannel)) != 0 || (lessReference && !reference) ||
        (lessFirst && channel != 1))
      return false;
    const uint8_t* with = lessReference ? reference : nullptr;
    bool stored;
    switch (mode & OrderBits) {
      case 0: stored = DecodeChannel<0>(format, bits, with, channel, lessFirst, first, samples, frames); break;
      case 1: stored = DecodeChannel<1>(format, bits, with, channel, lessFirst, first, samples, frames); break;
      case 2: stored = DecodeChannel<2>(format, bits, with, channel, lessFirst, first, samples, frames); break;
      default: stored = DecodeChannel<3>(format, bits, with, channel, lessFirst, first, samples, frames); break;
    }
    if (!stored) return false;
  }
  return bits.WithinCoding();
}

}  // namespace pc
