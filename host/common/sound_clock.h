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
