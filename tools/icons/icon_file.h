// A Windows icon file (.ico) holding the icon at several sizes, as Explorer, the taskbar and
// the window's title bar pick from it: the 256-pixel image as PNG, the smaller ones as
// 32-bit bitmaps with their transparency mask, which every version of Windows reads.
#pragma once

#include <cstdint>
#include <vector>

namespace icons {

struct IconImage {
  int Size = 0;
  std::vector<uint8_t> Rgba;  // Size * Size pixels, 4 bytes each, row after row
};

std::vector<uint8_t> IconFileBytes(const std::vector<IconImage>& images);

}  // namespace icons
