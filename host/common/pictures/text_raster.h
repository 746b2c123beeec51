// The VGA's text picture: 80x25 cells of 9x16 dots, 720x400 in all, drawn from text memory
// as palette indices, so a shot of the text screen still goes through the DAC like the real
// one (the fades at start-up and shutdown are DAC fades).
#pragma once

#include <cstdint>

#include "formats/vga_colours.h"
#include "pc/host.h"

constexpr int TextCellWidth = 9;
constexpr int TextCellHeight = 16;
constexpr int TextRasterWidth = pc::TextColumns * TextCellWidth;  // 720
constexpr int TextRasterHeight = pc::TextRows * TextCellHeight;   // 400
constexpr int TextRasterPixels = TextRasterWidth * TextRasterHeight;
constexpr int GraphicsWidth = 320;
constexpr int GraphicsHeight = 200;

using formats::TextColourDacEntry;

// Blinking characters and the cursor share one phase, which flips every 16 frames the VGA
// scans out (its counter runs on scanned frames, whatever the program does meanwhile: a
// retrace wait or a delay).
inline bool BlinkPhaseOn(uint64_t framesScanned) { return (framesScanned / 16) % 2 == 0; }
// The phase in machine frame `frame` (from 0), the one scanned once the counter has counted
// `frame` + 1: the one rule for every picture of a frame (shots, videos, windows, the page).
inline bool BlinkOnInFrame(uint64_t frame) { return BlinkPhaseOn(frame + 1); }

// Draws the text screen of `view` into `out` (TextRasterPixels bytes, row-major). With
// `blinkOn` false, the foreground of cells with attribute bit 7 is hidden and the cursor is off.
void RasterizeText(const pc::DisplayView& view, bool blinkOn, uint8_t* out);
// The same with another character generator (tests use a made-up one).
void RasterizeText(const pc::DisplayView& view, bool blinkOn, const uint8_t (*font)[16],
                   uint8_t* out);

// The picture the VGA scans out now, as palette indices: 320x200 in mode 13h, else the text
// picture.
struct IndexedFrame {
  int Width = 0;
  int Height = 0;
  uint8_t Pixels[TextRasterPixels];
};
void ComposeFrame(const pc::DisplayView& view, bool blinkOn, IndexedFrame& frame);

