/*
 * Reads a window size and accepts it only within the limits, both ends included.
 */
#include "host/common/options/window_size.h"

#include <cstdint>

#include "host/common/options/option_text.h"

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // Locals, since ParseSizeText may set one side and still fail.
  uint32_t w = 0, h = 0;
  if (!ParseSizeText(text, w, h) || w > MaximumWindowWidth || h > MaximumWindowHeight) return false;
  if (w < MinimumWindowWidth || h < MinimumWindowHeight) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::string WindowSizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }
