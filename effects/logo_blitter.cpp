/*
 * Copies one logo frame to a surface, testing each pixel's place first: at y = -5 the frame's
 * first five rows are dropped.
 */
#include "effects/logo_blitter.h"

#include "assets/assets.h"

void DrawLogoFrame(int16_t x, int16_t y, uint8_t frame, uint8_t skip, Surface surface) {
  if (frame >= LogoFrameCount) return;  // there are five frames and no more
  for (int r = 0; r < LogoFrameHeight; ++r) {
    for (int c = 0; c < LogoFrameWidth; ++c) {
      const int px = x + c, py = y + r;
      if (px < 0 || px > 319 || py < 0 || py > 199) continue;
      // Frames follow one another, each stored row by row.
      const uint8_t colour = LogoFrames[frame * LogoFrameBytes + r * LogoFrameWidth + c];
      if (colour != skip) PutPixel(static_cast<int16_t>(px), static_cast<int16_t>(py), colour, surface);
    }
  }
}
