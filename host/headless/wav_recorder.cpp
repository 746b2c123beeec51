#include "host/headless/wav_recorder.h"

#include <algorithm>
#include <cstdio>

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

// The file: a header, then silence, the samples and silence again.
bool WriteWave(const std::string& path, const pc::SoundFormat& format, uint64_t silenceBefore,
               const std::vector<uint8_t>& samples, uint64_t silenceAfter, std::string& reason) {
  const uint32_t frameBytes = static_cast<uint32_t>(format.Channels) * (format.BitsPerSample / 8);
  const uint32_t dataBytes =
      static_cast<uint32_t>((silenceBefore + silenceAfter) * frameBytes + samples.size());
  const uint8_t silence = format.BitsPerSample == 8 ? 0x80 : 0;
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  Put(header, 36 + dataBytes, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(header, 16, 4);
  Put(header, 1, 2);  // PCM
  Put(header, format.Channels, 2);
  Put(header, format.Rate, 4);
  Put(header, format.Rate * frameBytes, 4);
  Put(header, frameBytes, 2);
  Put(header, format.BitsPerSample, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  Put(header, dataBytes, 4);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = "cannot open " + path;
    return false;
  }
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  const std::vector<uint8_t> quiet(64 * 1024, silence);
  auto putSilence = [&](uint64_t bytes) {
    for (; ok && bytes > 0; bytes -= std::min<uint64_t>(bytes, quiet.size())) {
      const size_t now = static_cast<size_t>(std::min<uint64_t>(bytes, quiet.size()));
      ok = std::fwrite(quiet.data(), 1, now, file) == now;
    }
  };
  putSilence(silenceBefore * frameBytes);
  ok = ok && std::fwrite(samples.data(), 1, samples.size(), file) == samples.size();
  putSilence(silenceAfter * frameBytes);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) reason = "cannot write " + path;
  return ok;
}

}  // namespace

bool WavRecorder::Write(const std::string& path, std::string& reason) const {
  return WriteWave(path, format_, 0, samples_, 0, reason);
}

bool WavRecorder::WriteRun(const std::string& path, uint64_t endDots, std::string& reason) const {
  if (!started_) {
    const pc::SoundFormat quiet{44100, 2, 16};
    return WriteWave(path, quiet, FramesDue(endDots, quiet.Rate), {}, 0, reason);
  }
  const uint64_t before = FramesDue(startedAt_, format_.Rate);
  const uint64_t total = FramesDue(endDots, format_.Rate);
  const uint64_t after = total > before + frames_ ? total - before - frames_ : 0;
  return WriteWave(path, format_, before, samples_, after, reason);
}
