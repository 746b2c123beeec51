// The bitmap font and the page renderer: 10x9 glyphs with a drop shadow, centred lines.
#pragma once

#include <cstdint>

#include "video/surfaces.h"

// text is a length-prefixed string (byte 0 the length), as PageLines holds them.
void DrawString(const uint8_t* text, int16_t x, int16_t y, Surface surface);
void DrawPage(uint8_t page, int16_t centreX, int16_t topY);
uint8_t GlyphNumber(uint8_t character);  // 1..57, or 0 for a character the font lacks
