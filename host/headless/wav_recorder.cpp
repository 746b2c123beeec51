#include "host/headless/wav_recorder.h"

#include <cstdio>

uint64_t FramesDue(uint64_t dots, uint32_t rate) {
  // dots * rate stays well inside 64 bits for any run a capture makes (days of sound).
  return (dots * rate + pc::DotsPerSecond / 2) / pc::DotsPerSecond;
}

void WavRecorder::Start(const pc::SoundFormat& format, uint64_t now) {
  format_ = format;
  started_ = true;
  running_ = true;
  startedAt_ = now;
  frames_ = 0;
  samples_.clear();
}

void WavRecorder::Advance(uint64_t now) {
  if (!running_ || now < startedAt_) return;
  const uint64_t due = FramesDue(now - startedAt_, format_.Rate);
  if (due <= frames_) return;
  const size_t frameBytes = static_cast<size_t>(format_.Channels) * (format_.BitsPerSample / 8);
  const uint64_t count = due - frames_;
  const size_t at = samples_.size();
  samples_.resize(at + count * frameBytes, format_.BitsPerSample == 8 ? 0x80 : 0);
  pc::PullSound(samples_.data() + at, static_cast<size_t>(count));
  frames_ = due;
}

void WavRecorder::Stop(uint64_t now) {
  Advance(now);
  running_ = false;
}

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool WavRecorder::Write(const std::string& path, std::string& reason) const {
  const uint32_t frameBytes = static_cast<uint32_t>(format_.Channels) * (format_.BitsPerSample / 8);
  const uint32_t dataBytes = static_cast<uint32_t>(samples_.size());
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  Put(header, 36 + dataBytes, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(header, 16, 4);
  Put(header, 1, 2);  // PCM
  Put(header, format_.Channels, 2);
  Put(header, format_.Rate, 4);
  Put(header, format_.Rate * frameBytes, 4);
  Put(header, frameBytes, 2);
  Put(header, format_.BitsPerSample, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  Put(header, dataBytes, 4);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = "cannot open " + path;
    return false;
  }
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
            std::fwrite(samples_.data(), 1, samples_.size(), file) == samples_.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) reason = "cannot write " + path;
  return ok;
}
