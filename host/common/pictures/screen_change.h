// Whether the screen a host last showed is still the one the VGA would scan out: the mode,
// the DAC, the memory of the mode in force, and in text mode the cursor and the blink phase.
// Most retraces of the presentation change nothing at all (a page holding still), and a host
// that sees that can skip the conversion and the drawing.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/host.h"

class ScreenChange {
 public:
  bool SameAsLast(const pc::DisplayView& view, bool blinkOn) const {
    if (!have_ || view.Mode != mode_ || view.DacVersion != dacVersion_) return false;
    if (view.Mode == pc::GraphicsMode) return std::memcmp(view.Graphics, memory_.data(), pc::GraphicsBytes) == 0;
    return blinkOn == blink_ && view.CursorColumn == cursorColumn_ && view.CursorRow == cursorRow_ &&
           std::memcmp(view.Text, memory_.data(), pc::TextBytes) == 0;
  }
  void Remember(const pc::DisplayView& view, bool blinkOn) {
    have_ = true;
    mode_ = view.Mode;
    dacVersion_ = view.DacVersion;
    blink_ = blinkOn;
    cursorColumn_ = view.CursorColumn;
    cursorRow_ = view.CursorRow;
    if (view.Mode == pc::GraphicsMode) memory_.assign(view.Graphics, view.Graphics + pc::GraphicsBytes);
    else memory_.assign(view.Text, view.Text + pc::TextBytes);
  }

 private:
  bool have_ = false;
  uint8_t mode_ = 0;
  uint32_t dacVersion_ = 0;
  bool blink_ = false;
  uint8_t cursorColumn_ = 0, cursorRow_ = 0;
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(pc::GraphicsBytes);
};
