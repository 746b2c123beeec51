#include "effects/page_fades.h"

#include <cstdint>

#include "assets/scene.h"
#include "pc/pc.h"
#include "video/palette.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

constexpr uint8_t Outline = 19, Fill = 20, Shadow = 21;
constexpr uint8_t ParkedShadow = 172;  // the panel ramp colour equal to the shadow
constexpr uint8_t PanelColour = 176;
constexpr int16_t PanelLeft = 150, PanelRight = 319;
constexpr int8_t PanelRgb[3] = {6, 16, 19};
constexpr int8_t OutlineRgb[3] = {2, 7, 10};
constexpr int8_t FillRgb[3] = {47, 56, 60};
constexpr int8_t ShadowRgb[3] = {5, 13, 16};

void StepUp(uint8_t entry, const int8_t target[3], bool& done) {
  for (int c = 0; c < 3; ++c)
    if (ScenePalette[entry][c] < target[c]) {
      ++ScenePalette[entry][c];
      done = false;
    }
}

void StepDown(uint8_t entry, const int8_t target[3], bool& done) {
  for (int c = 0; c < 3; ++c)
    if (ScenePalette[entry][c] > target[c]) {
      --ScenePalette[entry][c];
      done = false;
    }
}

void ShowTextColours() {
  for (uint8_t entry = Outline; entry <= Shadow; ++entry)
    SetColor(entry, Shown(ScenePalette[entry][0]), Shown(ScenePalette[entry][1]), Shown(ScenePalette[entry][2]));
}

void RecolourPanel(uint8_t from, uint8_t to) {
  for (int16_t y = 0; y <= 199; ++y)
    for (int16_t x = PanelLeft; x <= PanelRight; ++x)
      if (GetPixel(x, y, ScreenSurface) == from) PutPixel(x, y, to, ScreenSurface);
}

}  // namespace

void FadeOutPage() {
  pc::Trace("FadeOutPage");
  RecolourPanel(ParkedShadow, Shadow);  // shadows back on their own entry before it fades
  uint8_t frame = 0;  // the fade's frames so far, 8-bit
  bool done;
  do {
    done = true;
    if (frame % 3 == 2) StepUp(Outline, PanelRgb, done);
    StepDown(Fill, PanelRgb, done);
    if (frame == 10 || frame == 20 || frame == 30) StepUp(Shadow, PanelRgb, done);
    ++frame;
    WaitRetrace();
    ShowTextColours();
  } while (!done);
  // The faded text already looks like the panel, so the clear is not seen.
  for (int16_t y = 0; y <= 199; ++y)
    for (int16_t x = PanelLeft; x <= PanelRight; ++x) PutPixel(x, y, PanelColour, ScreenSurface);
}

void FadeInPage() {
  pc::Trace("FadeInPage");
  uint8_t frame = 0;  // the fade's frames so far, 8-bit
  bool done;
  do {
    done = true;
    if (frame % 3 == 0) StepDown(Outline, OutlineRgb, done);
    StepUp(Fill, FillRgb, done);
    if (frame == 0 || frame == 10 || frame == 20) StepDown(Shadow, ShadowRgb, done);
    ++frame;
    WaitRetrace();
    ShowTextColours();
  } while (!done);
  // Entry 21 now equals 172: parking the shadows there changes nothing on screen, and lets
  // the swarm brighten them like the rest of the panel.
  RecolourPanel(Shadow, ParkedShadow);
}
