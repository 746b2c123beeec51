/*
 * Turns the frames a clock says are due into float chunks for playback. Start sets the clock and
 * resets the checksum; Advance then pulls the owed bytes, hashes them raw and converts them,
 * replacing the previous chunk. Stop makes one last Advance.
 */
#include "host/web/web_sound.h"

#include <algorithm>

#include "host/common/watching/sound_clock.h"

void CardSamplesToFloat(const uint8_t* raw, size_t frames, const pc::SoundFormat& format, float* out) {
  const size_t samples = frames * format.Channels;
  if (format.BitsPerSample == 8) {
    for (size_t i = 0; i < samples; ++i) out[i] = (static_cast<int>(raw[i]) - 128) / 128.0f;
  } else {
    for (size_t i = 0; i < samples; ++i) {
      // Low byte first; the cast restores the sign, so bytes 00 80 give -32768 and then -1.0.
      const auto value = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
      out[i] = value / 32768.0f;
    }
  }
}

uint32_t FnvAdd(uint32_t hash, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 16777619u;
  }
  return hash;
}

void SoundStream::Start(const pc::SoundFormat& format, uint64_t now) {
  clock_.Start(format, now);
  checksum_ = FnvStart;
  chunk_.clear();
}

size_t SoundStream::Advance(uint64_t now) {
  chunk_.clear();
  const auto count = static_cast<size_t>(clock_.Owed(now));
  if (count == 0) return 0;
  const pc::SoundFormat& format = clock_.Format;
  // Prefilled so that any frames PullSound leaves unwritten are hashed and played as silence.
  raw_.assign(count * format.FrameBytes(), format.SilenceByte());
  pc::PullSound(raw_.data(), count);
  checksum_ = FnvAdd(checksum_, raw_.data(), raw_.size());
  chunk_.resize(count * format.Channels);
  CardSamplesToFloat(raw_.data(), count, format, chunk_.data());
  clock_.Taken += count;
  return count;
}

void SoundStream::Skip(uint64_t now) {
  chunk_.clear();
  // Skipped frames count in Frames() but do not enter the checksum.
  clock_.Taken += clock_.Owed(now);
}

size_t SoundStream::Stop(uint64_t now) {
  const size_t last = Advance(now);
  clock_.Running = false;
  return last;
}
