// How the machine's clock and a card's sample frames line up: at machine time `dots` after
// the output started, exactly round(dots x rate / 25,175,000) frames have been played.
#pragma once

#include <cstdint>

#include "pc/host.h"

// The frames a card at `rate` plays in `dots` of machine time, rounded to the nearest.
inline uint64_t FramesDue(uint64_t dots, uint32_t rate) {
  // dots * rate stays well inside 64 bits for any run a capture makes (days of sound).
  return (dots * rate + pc::DotsPerSecond / 2) / pc::DotsPerSecond;
}

// A sound output kept in step with the machine's clock: its format, when it started and how
// many of its frames have been taken (pulled, skipped or only counted) since.
struct SoundClock {
  pc::SoundFormat Format{};
  bool Running = false;
  uint64_t StartedAt = 0;  // machine time
  uint64_t Taken = 0;

  void Start(const pc::SoundFormat& format, uint64_t now) {
    Format = format;
    Running = true;
    StartedAt = now;
    Taken = 0;
  }
  // The frames due by `now` beyond those taken: none while stopped or before the start.
  uint64_t Owed(uint64_t now) const {
    if (!Running || now < StartedAt) return 0;
    const uint64_t due = FramesDue(now - StartedAt, Format.Rate);
    return due > Taken ? due - Taken : 0;
  }
};
