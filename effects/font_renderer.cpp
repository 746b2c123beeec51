#include "effects/font_renderer.h"

#include "assets/scene.h"
#include "effects/presentation_state.h"

namespace {

constexpr uint8_t TransparentColour = 6;
constexpr uint8_t ShadowColour = 21;
constexpr int16_t ShadowDx = 4;
constexpr int16_t ShadowDy = 2;
constexpr int16_t LinePitch = 15;
constexpr uint8_t SpaceGlyph = 27;

}  // namespace

uint8_t GlyphNumber(uint8_t character) {
  for (int g = 1; g <= GlyphCount; ++g)
    if (static_cast<uint8_t>(FontAlphabet[g - 1]) == character) return static_cast<uint8_t>(g);
  return 0;
}

// Every ink pixel is followed at once by its shadow, so a glyph's own later columns cover
// its shadow, and the next glyph covers what this one left in the columns they share.
void DrawString(const uint8_t* text, int16_t x, int16_t y, Surface surface) {
  const uint8_t length = text[0];
  for (int k = 1; k <= length; ++k) {
    const uint8_t glyph = GlyphNumber(text[k]);
    if (glyph == 0) {  // no glyph: leave a space's gap
      x = static_cast<int16_t>(x + GlyphWidths[SpaceGlyph - 1]);
      continue;
    }
    const int cell = (glyph - 1) * GlyphCellBytes;
    for (int c = 0; c <= 9; ++c) {
      for (int r = 0; r <= 8; ++r) {
        const int index = cell + c * 9 + r;
        if (index >= FontGlyphsBytes) continue;  // the table ends inside the last glyph
        const uint8_t colour = FontGlyphs[index];
        if (colour == TransparentColour) continue;
        PutPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r), colour, surface);
        PutPixel(static_cast<int16_t>(x + c + ShadowDx), static_cast<int16_t>(y + r + ShadowDy), ShadowColour, surface);
      }
    }
    x = static_cast<int16_t>(x + GlyphWidths[glyph - 1]);
  }
}

// Lines are centred on the 8-bit sum of their advances; empty lines keep their slot.
void DrawPage(uint8_t page, int16_t centreX, int16_t topY) {
  const uint8_t lineCount = PageTable[page].LineCount;
  for (int lineOfPage = 0; lineOfPage < lineCount; ++lineOfPage) {
    const int lineNumber = PageFirstLine + lineOfPage;  // in PageLines, from 1
    // A page that runs past the last line draws what exists.
    if (lineNumber < 1 || lineNumber > PageLineCount) break;
    const uint8_t* line = PageLines[lineNumber - 1];
    uint8_t total = 0;
    for (int k = 1; k <= line[0]; ++k) {
      const uint8_t glyph = GlyphNumber(line[k]);
      total = static_cast<uint8_t>(total + GlyphWidths[(glyph ? glyph : SpaceGlyph) - 1]);
    }
    const uint8_t half = total / 2;
    DrawString(line, static_cast<int16_t>(centreX - half), static_cast<int16_t>(topY + LinePitch * lineOfPage), ScreenSurface);
  }
}
