// The small logo's frames, drawn anywhere, clipped pixel by pixel, one colour left out.
#pragma once

#include <cstdint>

#include "video/surfaces.h"

void DrawLogoFrame(int16_t x, int16_t y, uint8_t frame, uint8_t skip, Surface surface);
