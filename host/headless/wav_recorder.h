// Records the sound output as the machine's clock moves: at every point exactly
// round(now x rate / 25,175,000) frames have been pulled since the output started, and the
// file is written in the card's own format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/sound_clock.h"
#include "pc/host.h"

class WavRecorder {
 public:
  // The output has started at machine time `now`.
  void Start(const pc::SoundFormat& format, uint64_t now);
  // Pulls the frames due by machine time `now`.
  void Advance(uint64_t now);
  void Stop(uint64_t now);

  bool Started() const { return started_; }
  uint64_t Frames() const { return frames_; }
  const pc::SoundFormat& Format() const { return format_; }
  const std::vector<uint8_t>& Samples() const { return samples_; }
  uint64_t StartedAt() const { return startedAt_; }

  // A RIFF WAVE file of the samples so far; false with a reason when it cannot be written.
  bool Write(const std::string& path, std::string& reason) const;
  // The sound track of a whole run from power-on to machine time `endDots`: silence before
  // the output started and after it stopped, so the track lasts exactly as long as the run
  // (to the nearest frame of the card). A run that never started the output gets a silent
  // track at 44.1 kHz, 16-bit stereo.
  bool WriteRun(const std::string& path, uint64_t endDots, std::string& reason) const;

 private:
  pc::SoundFormat format_{};
  bool started_ = false;
  bool running_ = false;
  uint64_t startedAt_ = 0;
  uint64_t frames_ = 0;
  std::vector<uint8_t> samples_;
};
