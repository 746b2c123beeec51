/*
 * Fades the scene by lowering palette entries one unit a step, either call by call through
 * FadeStep or in one blocking run of FadeOutAll; both finish by setting IntroDone.
 */
#include "effects/fade_out.h"

#include "assets/scene.h"
#include "pc/pc.h"
#include "video/palette.h"
#include "video/video_mode.h"

uint8_t FadeStepCount = 0;
uint8_t IntroDone = 0;

namespace {

constexpr int FullFadeSteps = 64;
constexpr uint8_t DoneAfterCalls = 128;

void LowerEntry(uint8_t entry) {
  for (int c = 0; c < 3; ++c) --ScenePalette[entry][c];
  SetColor(entry, Shown(ScenePalette[entry][0]), Shown(ScenePalette[entry][1]), Shown(ScenePalette[entry][2]));
}

// Components are not stopped at zero: what started at v ends at v - 64.
void PaletteStep() {
  LowerEntry(1);
  for (int entry = 16; entry <= 255; ++entry) LowerEntry(static_cast<uint8_t>(entry));
}

}  // namespace

void ResetFadeOut() {
  FadeStepCount = 0;
  IntroDone = 0;
}

void FadeStep() {
  // Every second call lowers the palette, so calls 2, 4 .. 128 make the full 64 steps.
  if (FadeStepCount % 2 == 1) PaletteStep();
  ++FadeStepCount;
  if (FadeStepCount == DoneAfterCalls) IntroDone = 1;
}

void FadeOutAll() {
  pc::Trace("FadeOutAll");
  for (int step = 1; step <= FullFadeSteps; ++step) {
    // Two retraces a step keep the pace of a FadeStep called once a frame.
    WaitRetrace();
    WaitRetrace();
    PaletteStep();
  }
  IntroDone = 1;
}
