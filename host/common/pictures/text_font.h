// The 8x16 glyphs of the text mode's character generator, one per code page 437 code,
// generated at build time from a bitmap font (see tools/textfont). Row 0 is the top of the
// cell; bit 7 of a row byte is the leftmost of its eight pixels.
#pragma once

#include <cstdint>

extern const uint8_t TextFont[256][16];
