// Records the sound output as the machine's clock moves: at every point exactly
// round(now x rate / 25,175,000) frames have been pulled since the output started. The
// frames go straight on to a WAV file in the card's own format, a small buffer at a time,
// so a run of any length needs the same memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/files/output_file.h"
#include "host/common/watching/sound_clock.h"
#include "pc/host.h"

class WavRecorder {
 public:
  // Where the frames go (an open file; nullptr: pulled and dropped). With `wholeRun` the
  // file is the sound track of the whole run: silence from power-on until the output
  // started, and Finish pads it with silence to the run's end.
  void StreamTo(OutputFile* file, bool wholeRun);
  // Also keeps every frame the output played in `samples` (for a short run that is read in
  // memory, such as the reference record's).
  void KeepIn(std::vector<uint8_t>* samples) { keep_ = samples; }

  // The output has started at machine time `now`: the file's header goes out.
  void Start(const pc::SoundFormat& format, uint64_t now);
  // Pulls the frames due by machine time `now`.
  void Advance(uint64_t now);
  void Stop(uint64_t now);
  // Completes the file's header. A whole run's track is padded to `endDots` and lasts
  // exactly as long as the run (to the nearest frame of the card); a run that never started
  // the output gets a silent track at 44.1 kHz, 16-bit stereo. False with a reason.
  bool Finish(uint64_t endDots, std::string& reason);

  bool Started() const { return started_; }
  uint64_t Frames() const { return clock_.Taken; }
  const pc::SoundFormat& Format() const { return clock_.Format; }
  uint64_t StartedAt() const { return clock_.StartedAt; }
  // The first write that failed, naming the file ("" while all went well).
  const std::string& Failure() const { return failure_; }

 private:
  bool Put(const uint8_t* bytes, size_t count);
  bool PutSilence(uint64_t frames);
  bool PutHeader();

  OutputFile* file_ = nullptr;
  std::vector<uint8_t>* keep_ = nullptr;
  bool wholeRun_ = false;
  SoundClock clock_;
  bool started_ = false;
  uint64_t written_ = 0;  // data bytes in the file
  std::vector<uint8_t> buffer_;
  std::string failure_;
};

// The 44-byte header of a PCM WAV file with `dataBytes` of samples (sizes held at 32 bits).
std::vector<uint8_t> WavHeader(const pc::SoundFormat& format, uint64_t dataBytes);
