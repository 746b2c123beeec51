#include "control/text_fades.h"

#include <cstring>

#include "pc/pc.h"
#include "video/palette.h"
#include "video/video_mode.h"

namespace {

int8_t TextPalette[256][3];  // working copy of the DAC; runs below zero while fading

constexpr int FadeSteps = 64;

void ShowTextPalette() {
  for (int i = 0; i <= 255; ++i)
    SetColor(static_cast<uint8_t>(i), Shown(TextPalette[i][0]), Shown(TextPalette[i][1]), Shown(TextPalette[i][2]));
}

}  // namespace

void ResetTextFades() { std::memset(TextPalette, 0, sizeof TextPalette); }

// Whatever palette the DOS screen had, 64 steps of one unit take every entry to black.
void TextFadeOut() {
  pc::Trace("TextFadeOut");
  for (int i = 0; i <= 255; ++i) {
    uint8_t r, g, b;
    GetColor(static_cast<uint8_t>(i), r, g, b);
    TextPalette[i][0] = static_cast<int8_t>(r);
    TextPalette[i][1] = static_cast<int8_t>(g);
    TextPalette[i][2] = static_cast<int8_t>(b);
  }
  for (int step = 1; step <= FadeSteps; ++step) {
    WaitRetrace();
    for (int i = 0; i <= 255; ++i)
      for (int c = 0; c < 3; ++c) --TextPalette[i][c];
    ShowTextPalette();
  }
}

// The mode set has just loaded the standard text colours: keep them, 64 below, and show black.
void PrepareTextFadeIn() {
  for (int i = 0; i <= 255; ++i) {
    uint8_t r, g, b;
    GetColor(static_cast<uint8_t>(i), r, g, b);
    TextPalette[i][0] = static_cast<int8_t>(r - 64);
    TextPalette[i][1] = static_cast<int8_t>(g - 64);
    TextPalette[i][2] = static_cast<int8_t>(b - 64);
    SetColor(static_cast<uint8_t>(i), 0, 0, 0);
  }
}

void TextFadeIn() {
  pc::Trace("TextFadeIn");
  for (int step = 1; step <= FadeSteps; ++step) {
    WaitRetrace();
    for (int i = 0; i <= 255; ++i)
      for (int c = 0; c < 3; ++c) ++TextPalette[i][c];
    ShowTextPalette();
  }
}
