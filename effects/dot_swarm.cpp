/*
 * Moves the dots by adding to the screen's pixel colours and later taking the same amount off. A
 * frame needs MoveDots, ShiftTrails and DrawDots in that order: the first lights each head and
 * stores it in trail slot 1, the second ages the trails, the third darkens the oldest slot and
 * advances the phases.
 */
#include "effects/dot_swarm.h"

#include <cstring>

#include "effects/presentation_state.h"
#include "effects/wave_tables.h"
#include "pc/pc.h"
#include "video/surfaces.h"

uint8_t DotStepA, DotStepB;
uint8_t DotPhaseA[DotCount + 1], DotPhaseB[DotCount + 1];
int16_t TrailX[DotCount + 1][TrailLength + 1];
int16_t TrailY[DotCount + 1][TrailLength + 1];

namespace {

constexpr uint8_t PanelThreshold = 144;  // only the panel ramp and above take part
constexpr uint8_t Glow = 3;
constexpr int16_t VerticalOffset = 24;
constexpr uint8_t PhaseBStart = 50;

// Column 0 is never touched, so blocks far to the left change nothing at all.
void Brighten(int16_t px, int16_t py) {
  if (px < 1) return;
  const uint8_t colour = GetPixel(px, py, ScreenSurface);
  if (colour >= PanelThreshold) PutPixel(px, py, static_cast<uint8_t>(colour + Glow), ScreenSurface);
}

// Undoes one Brighten: 144 became 147 and returns to 144. Where two dots overlap, 150 rises to 156
// and comes back in two steps.
void Darken(int16_t px, int16_t py) {
  if (px < 1) return;
  const uint8_t colour = GetPixel(px, py, ScreenSurface);
  if (colour >= PanelThreshold) PutPixel(px, py, static_cast<uint8_t>(colour - Glow), ScreenSurface);
}

}  // namespace

void ResetDotSwarm() {
  DotStepA = DotStepB = 0;
  std::memset(DotPhaseA, 0, sizeof DotPhaseA);
  std::memset(DotPhaseB, 0, sizeof DotPhaseB);
  std::memset(TrailX, 0, sizeof TrailX);
  std::memset(TrailY, 0, sizeof TrailY);
}

// Equal spacings would put the two phases in step; only 4 and 4 is let through.
void SeedDots() {
  do {
    DotStepA = static_cast<uint8_t>(pc::Random(10) + 4);
    DotStepB = static_cast<uint8_t>(pc::Random(10) + 4);
  } while (DotStepA == DotStepB && DotStepA != 4);
  for (int i = 1; i <= DotCount; ++i) {
    // Phases wrap at 256: with a step of 5, dot 60 gets 300 - 256 = 44 in A and dot 11 gets 50 -
    // 55 = 251 in B. The trails stay as they are, so blocks lit before a reseed are still
    // darkened.
    DotPhaseA[i] = static_cast<uint8_t>(DotStepA * i);
    DotPhaseB[i] = static_cast<uint8_t>(PhaseBStart - DotStepB * i);
  }
}

void MoveDots() {
  for (int i = 1; i <= DotCount; ++i) {
    const int16_t x = static_cast<int16_t>(SinTable[DotPhaseA[i]] + SwarmOffset + CosTable[DotPhaseB[i]]);
    const int16_t y = static_cast<int16_t>(CosTable[DotPhaseA[i]] + SinTable[DotPhaseB[i]] + VerticalOffset);
    TrailX[i][1] = x;
    TrailY[i][1] = y;
    Brighten(x, y);
    Brighten(static_cast<int16_t>(x + 1), y);
    Brighten(x, static_cast<int16_t>(y + 1));
    Brighten(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1));
  }
}

void ShiftTrails() {
  for (int i = 1; i <= DotCount; ++i)
    for (int j = TrailLength; j >= 2; --j) {
      // From the old end down; going up would copy slot 1 into every slot.
      TrailX[i][j] = TrailX[i][j - 1];
      TrailY[i][j] = TrailY[i][j - 1];
    }
}

void DrawDots() {
  for (int i = 1; i <= DotCount; ++i) {
    const int16_t x = TrailX[i][TrailLength];
    const int16_t y = TrailY[i][TrailLength];
    Darken(x, y);
    Darken(static_cast<int16_t>(x + 1), y);
    Darken(x, static_cast<int16_t>(y + 1));
    Darken(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1));
    // The next MoveDots reads these; 256 frames bring a phase round again.
    ++DotPhaseA[i];
    ++DotPhaseB[i];
  }
}
