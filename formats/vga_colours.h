// How the VGA turns colour numbers into light: the attribute palette text mode shows its 16
// colours through, and the DAC's 6-bit components widened to the 8 bits of a picture file or
// a window.
#pragma once

#include <cstdint>

namespace formats {

// The attribute controller's palette after a mode 3 set: text colour k is shown through this
// DAC entry (mode 13h's standard palette loads its first 16 entries from the same colours).
inline constexpr uint8_t TextColourDacEntry[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                   56, 57, 58, 59, 60, 61, 62, 63};

// 0 -> 0, 63 -> 255, rounded to the nearest step in between.
constexpr uint8_t WidenDacComponent(uint8_t sixBit) {
  return static_cast<uint8_t>((sixBit * 255 + 31) / 63);
}

}  // namespace formats
