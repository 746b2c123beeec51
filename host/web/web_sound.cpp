#include "host/web/web_sound.h"

#include <algorithm>

#include "host/common/sound_clock.h"

void CardSamplesToFloat(const uint8_t* raw, size_t frames, const pc::SoundFormat& format, float* out) {
  const size_t samples = frames * format.Channels;
  if (format.BitsPerSample == 8) {
    for (size_t i = 0; i < samples; ++i) out[i] = (static_cast<int>(raw[i]) - 128) / 128.0f;
  } else {
    for (size_t i = 0; i < samples; ++i) {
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
  format_ = format;
  running_ = true;
  startedAt_ = now;
  frames_ = 0;
  checksum_ = FnvStart;
  chunk_.clear();
}

size_t SoundStream::Advance(uint64_t now) {
  chunk_.clear();
  if (!running_ || now < startedAt_) return 0;
  const uint64_t due = FramesDue(now - startedAt_, format_.Rate);
  if (due <= frames_) return 0;
  const auto count = static_cast<size_t>(due - frames_);
  raw_.assign(count * format_.FrameBytes(), format_.SilenceByte());
  pc::PullSound(raw_.data(), count);
  checksum_ = FnvAdd(checksum_, raw_.data(), raw_.size());
  chunk_.resize(count * format_.Channels);
  CardSamplesToFloat(raw_.data(), count, format_, chunk_.data());
  frames_ = due;
  return count;
}

void SoundStream::Skip(uint64_t now) {
  chunk_.clear();
  if (!running_ || now < startedAt_) return;
  frames_ = std::max(frames_, FramesDue(now - startedAt_, format_.Rate));
}

size_t SoundStream::Stop(uint64_t now) {
  const size_t last = Advance(now);
  running_ = false;
  return last;
}
