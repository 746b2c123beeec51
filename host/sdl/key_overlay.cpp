/*
 * Renders the key help as one ARGB image. The lines are gathered first, because the longest one
 * and their number set the size; each character is then an 8x16 cell inside an 8-pixel margin.
 */
#include "host/sdl/key_overlay.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/pictures/text_font.h"
#include "host/common/watching/viewer_keys.h"

OverlayImage MakeKeyOverlay(const std::string& presenting) {
  std::vector<std::string> lines = {"The window's keys (F1 hides this)", ""};
  // Goes between the title and the blank line.
  if (!presenting.empty()) lines.insert(lines.begin() + 1, presenting);
  for (const std::string& line : ViewerKeyLines(16)) lines.push_back(line);
  size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  OverlayImage image;
  // 40 columns and 20 lines make 336 by 336 pixels.
  const int width = static_cast<int>(columns) * 8 + 16, height = static_cast<int>(lines.size()) * 16 + 16;
  image.Width = width;
  image.Height = height;
  image.Argb.assign(static_cast<size_t>(width) * height, 0xC0000000u);
  for (size_t row = 0; row < lines.size(); ++row)
    for (size_t column = 0; column < lines[row].size(); ++column) {
      // Unsigned, so a byte above 127 does not become a negative index into the font.
      const auto code = static_cast<uint8_t>(lines[row][column]);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (TextFont[code][y] & (0x80 >> x))
            image.Argb[static_cast<size_t>(8 + row * 16 + y) * width + 8 + column * 8 + x] = 0xFFFFFFFFu;
    }
  return image;
}
