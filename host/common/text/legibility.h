// Whether the text on the screen can be read, judged from what the screen shows: the contrast
// between the text's colour and the colour it is drawn on, as the DAC makes them now. A fade
// brings the text up from (or takes it down to) the colour under it, so the contrast runs from
// 1 to its full value and back, and the text is legible while it is at least LegibleContrast.
//
// Contrast is the ratio of relative luminances (L1 + 0.05) / (L2 + 0.05) of two sRGB colours,
// from 1 (the same) to 21 (white on black).
#pragma once

#include <cstdint>

#include "pc/host.h"

// The least contrast at which text counts as legible: from 1.75:1 on, the strokes of large
// bright letters on a dark ground can be made out (the page font and the credits are large on
// any screen that shows them; the page text stands at 8:1 on its panel once faded in).
constexpr double LegibleContrast = 1.75;

// The page text as the graphics screen draws it: the glyphs' fill in this DAC entry, on the
// panel drawn in that one.
constexpr uint8_t PageTextFillEntry = 20;
constexpr uint8_t PagePanelEntry = 176;

// The contrast of two DAC colours (6-bit components).
double DacContrast(const uint8_t a[3], const uint8_t b[3]);

// The page text's contrast in mode 13h: its fill against the panel.
double PageTextContrast(const pc::DisplayView& view);

// The text screen's: over the cells that hold a letter, the median contrast of foreground
// against background (through the attribute palette and the DAC); 1 when none holds one.
double TextScreenContrast(const pc::DisplayView& view);

// The contrast of whatever text the screen's mode shows.
inline double ScreenTextContrast(const pc::DisplayView& view) {
  return view.Mode == pc::GraphicsMode ? PageTextContrast(view) : TextScreenContrast(view);
}
