/*
 * Turns the machine's clock into a WAV file: Start writes a header with provisional sizes, Advance
 * pulls what clock_ says is owed, and Finish pads a whole run's track and writes the real sizes
 * over the first header. All file output but that last rewrite passes through the member Put,
 * which stops writing after the first failure and keeps its reason in failure_ for Finish to
 * report. StreamTo belongs before Start, because the header goes out there.
 */
#include "host/headless/wav_recorder.h"

#include <algorithm>

namespace {

constexpr size_t ChunkFrames = 4096;  // frames pulled and written at a time
constexpr pc::SoundFormat SilentTrack{44100, 2, 16};

// Low byte first, as WAV wants its numbers: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WavHeader(const pc::SoundFormat& format, uint64_t dataBytes) {
  // Past 4 GiB the sizes stay at their largest, as readers of long recordings expect.
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFull - 36));
  const uint32_t frameBytes = static_cast<uint32_t>(format.FrameBytes());
  std::vector<uint8_t> header = {'R', 'I', 'F', 'F'};
  // The 36 header bytes after this field count too: 1000 data bytes give 1036. The cap on data
  // keeps this sum from wrapping.
  Put(header, 36 + data, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(header, 16, 4);
  Put(header, 1, 2);  // PCM
  Put(header, format.Channels, 2);
  Put(header, format.Rate, 4);
  Put(header, format.Rate * frameBytes, 4);
  Put(header, frameBytes, 2);
  Put(header, format.BitsPerSample, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  Put(header, data, 4);
  return header;
}

void WavRecorder::StreamTo(OutputFile* file, bool wholeRun) {
  file_ = file;
  wholeRun_ = wholeRun;
}

bool WavRecorder::Put(const uint8_t* bytes, size_t count) {
  // Without a file this succeeds but counts nothing; after a failure it refuses every further
  // write.
  if (!file_ || !failure_.empty()) return failure_.empty();
  if (!file_->Write(bytes, count, failure_)) {
    pc::RequestStop(1);  // no use running on once the file cannot take the sound
    return false;
  }
  // Counts the header's 44 bytes as well, which Finish takes off again.
  written_ += count;
  return true;
}

bool WavRecorder::PutSilence(uint64_t frames) {
  const size_t frameBytes = clock_.Format.FrameBytes();
  buffer_.assign(ChunkFrames * frameBytes, clock_.Format.SilenceByte());
  while (frames > 0) {
    const uint64_t now = std::min<uint64_t>(frames, ChunkFrames);
    if (!Put(buffer_.data(), static_cast<size_t>(now) * frameBytes)) return false;
    frames -= now;
  }
  return true;
}

bool WavRecorder::PutHeader() {
  // The zero sizes stand until Finish knows the length; bytes 4 and 40 are where the two size
  // fields begin.
  std::vector<uint8_t> header = WavHeader(clock_.Format, 0);
  // A stream (a pipe, a terminal) cannot be gone back over for the sizes: they are given as
  // 0xFFFFFFFF, "up to the end of the stream", as readers of piped WAV take them.
  if (file_ && !file_->Seekable())
    for (size_t at : {size_t{4}, size_t{40}})
      for (size_t i = 0; i < 4; ++i) header[at + i] = 0xFF;
  return Put(header.data(), header.size());
}

void WavRecorder::Start(const pc::SoundFormat& format, uint64_t now) {
  clock_.Start(format, now);
  started_ = true;
  written_ = 0;
  // Output starting one second in (25,175,000 dots) at 44100 Hz is preceded by 44100 silent
  // frames. They are not in clock_.Taken, so Finish has to add them itself.
  if (PutHeader() && wholeRun_) PutSilence(FramesDue(now, clock_.Format.Rate));
}

void WavRecorder::Advance(uint64_t now) {
  const size_t frameBytes = clock_.Format.FrameBytes();
  for (uint64_t owed = clock_.Owed(now); owed > 0;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(owed, ChunkFrames));
    owed -= count;
    // Filled with silence first, so whatever PullSound leaves untouched is heard as silence.
    buffer_.assign(count * frameBytes, clock_.Format.SilenceByte());
    pc::PullSound(buffer_.data(), count);
    if (keep_) keep_->insert(keep_->end(), buffer_.begin(), buffer_.end());
    clock_.Taken += count;
    // The result is ignored on purpose of the count: frames are still pulled and taken when there
    // is no file or a write has failed.
    Put(buffer_.data(), buffer_.size());
  }
}

void WavRecorder::Stop(uint64_t now) {
  Advance(now);
  clock_.Running = false;
}

bool WavRecorder::Finish(uint64_t endDots, std::string& reason) {
  clock_.Running = false;
  if (wholeRun_) {
    if (!started_) {
      clock_.Format = SilentTrack;
      written_ = 0;
      if (PutHeader()) PutSilence(FramesDue(endDots, clock_.Format.Rate));
    } else {
      const uint64_t before = FramesDue(clock_.StartedAt, clock_.Format.Rate);
      const uint64_t total = FramesDue(endDots, clock_.Format.Rate);
      // Compared before subtracting, as the values are unsigned: with 1000 frames before the
      // start, 500 taken and 2000 in total, 500 are added; a track already long enough gets none.
      if (total > before + clock_.Taken) PutSilence(total - before - clock_.Taken);
    }
  }
  if (file_ && file_->Seekable() && failure_.empty() && (started_ || wholeRun_)) {
    const std::vector<uint8_t> header = WavHeader(clock_.Format, written_ - 44);
    file_->WriteAt(0, header.data(), header.size(), failure_);
  }
  if (!failure_.empty()) {
    reason = failure_;
    return false;
  }
  return true;
}
