/*
 * Turns text memory or graphics bytes into one row-major picture of palette indices. ComposeFrame
 * chooses by display mode and leaves text to RasterizeText, whose shorter form supplies the
 * built-in font. Colours stay DAC entry numbers, so applying the palette is left to the caller.
 */
#include "host/common/pictures/text_raster.h"

#include <cstring>

#include "host/common/pictures/text_font.h"

void RasterizeText(const pc::DisplayView& view, bool blinkOn, uint8_t* out) {
  RasterizeText(view, blinkOn, TextFont, out);
}

void RasterizeText(const pc::DisplayView& view, bool blinkOn, const uint8_t (*font)[16],
                   uint8_t* out) {
  for (int row = 0; row < pc::TextRows; ++row) {
    for (int column = 0; column < pc::TextColumns; ++column) {
      // Two bytes a cell, code then attribute: row 1, column 2 starts at (80 + 2) * 2 = 164.
      const uint8_t* cell = view.Text + (row * pc::TextColumns + column) * 2;
      uint8_t code = cell[0];
      uint8_t attribute = cell[1];
      uint8_t foreground = TextColourDacEntry[attribute & 0x0F];
      // Bit 7 is blink, not colour: 0x9E gives background 1 and a blinking foreground 14.
      uint8_t background = TextColourDacEntry[(attribute >> 4) & 0x07];
      bool showForeground = !(attribute & 0x80) || blinkOn;
      // The line-drawing codes run their eighth dot into the ninth so that frames join up;
      // every other character gets a blank gap.
      bool extend = code >= 0xC0 && code <= 0xDF;
      bool cursorHere = blinkOn && column == view.CursorColumn && row == view.CursorRow;
      uint8_t* top = out + row * TextCellHeight * TextRasterWidth + column * TextCellWidth;
      for (int y = 0; y < TextCellHeight; ++y) {
        uint8_t* line = top + y * TextRasterWidth;
        if (cursorHere && y >= 14) {
          std::memset(line, foreground, TextCellWidth);
          continue;
        }
        uint8_t bits = showForeground ? font[code][y] : 0;
        for (int x = 0; x < 8; ++x) line[x] = (bits & (0x80 >> x)) ? foreground : background;
        // While the character is hidden bits is 0, so the ninth dot vanishes with the rest.
        line[8] = (extend && (bits & 1)) ? foreground : background;
      }
    }
  }
}

void ComposeFrame(const pc::DisplayView& view, bool blinkOn, IndexedFrame& frame) {
  if (view.Mode == pc::GraphicsMode) {
    frame.Width = GraphicsWidth;
    frame.Height = GraphicsHeight;
    // Pixels past this smaller picture keep their old values; Width and Height bound the valid
    // ones.
    std::memcpy(frame.Pixels, view.Graphics, pc::GraphicsBytes);
  } else {
    frame.Width = TextRasterWidth;
    frame.Height = TextRasterHeight;
    RasterizeText(view, blinkOn, frame.Pixels);
  }
}

