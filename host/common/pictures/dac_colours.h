// From the DAC's 6-bit components to the 32-bit pixels a window shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/vga_colours.h"
#include "pc/host.h"

using formats::WidenDacComponent;

// 0xFFRRGGBB, usable as XRGB8888 or ARGB8888.
constexpr uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

// The 256 DAC entries as 32-bit colours, rebuilt only when the machine reports a DAC change:
// most frames of the scene change no palette entry at all.
class DacColours {
 public:
  // Rebuilds the table if `view.DacVersion` differs from the one it was built from (or it
  // was never built). Returns true when it rebuilt.
  bool Update(const pc::DisplayView& view);
  const uint32_t* Table() const { return table_; }
  // Converts `count` palette indices into 32-bit pixels.
  void Convert(const uint8_t* indices, size_t count, uint32_t* out) const;

 private:
  uint32_t table_[256] = {};
  uint32_t version_ = 0;
  bool built_ = false;
};

