// The sound output as the page plays it: pulled from the machine in step with its clock, the
// same number of frames at every moment as a capture records, and handed over as floats for
// Web Audio. A checksum of the card's own bytes lets a test compare the stream with a
// capture's recording of the same run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/watching/sound_clock.h"
#include "pc/host.h"

// The card's samples (8-bit unsigned or 16-bit signed, interleaved) as floats in [-1, 1).
void CardSamplesToFloat(const uint8_t* raw, size_t frames, const pc::SoundFormat& format, float* out);

// FNV-1a over bytes, carried on from `hash` (start with FnvStart).
constexpr uint32_t FnvStart = 2166136261u;
uint32_t FnvAdd(uint32_t hash, const uint8_t* bytes, size_t count);

class SoundStream {
 public:
  // The output has started at machine time `now`.
  void Start(const pc::SoundFormat& format, uint64_t now);
  // Pulls the frames due by machine time `now`; returns how many, now in Chunk().
  size_t Advance(uint64_t now);
  // Counts the frames due by `now` as played without pulling them (a seek's run brought
  // forward: the engine skips them itself).
  void Skip(uint64_t now);
  // The output stops at `now`: returns the last frames due, as Advance.
  size_t Stop(uint64_t now);

  bool Running() const { return clock_.Running; }
  const pc::SoundFormat& Format() const { return clock_.Format; }
  const std::vector<float>& Chunk() const { return chunk_; }  // Channels floats a frame
  uint64_t Frames() const { return clock_.Taken; }
  uint32_t Checksum() const { return checksum_; }

 private:
  SoundClock clock_;
  uint32_t checksum_ = FnvStart;
  std::vector<uint8_t> raw_;
  std::vector<float> chunk_;
};
