// The instruments: each one synthesized from a few numbers (waveform, envelope, filter,
// length, loop) into 8-bit unsigned mono sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gdm {

struct Sample {
  std::string Name;
  std::vector<uint8_t> Data;  // unsigned, 0x80 is silence
  bool Looped = false;
  uint32_t LoopBegin = 0;     // the loop always runs to the last frame
  uint16_t C4Rate = 8363;
  uint8_t Volume = 64;
};

// Reads the instrument definitions and synthesizes each one, in sample-number order.
std::vector<Sample> ReadSamples(const std::string& path, const std::string& text);

}  // namespace gdm
