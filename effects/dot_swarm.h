// The swarm of 64 glowing dots: each head adds 3 to the panel colours under a 2x2 block, and
// the same block is darkened again 18 frames later, so nothing needs redrawing.
#pragma once

#include <cstdint>

constexpr int DotCount = 64;
constexpr int TrailLength = 20;

extern uint8_t DotStepA, DotStepB;
extern uint8_t DotPhaseA[DotCount + 1], DotPhaseB[DotCount + 1];  // dots 1..64
extern int16_t TrailX[DotCount + 1][TrailLength + 1];            // entries 1..20
extern int16_t TrailY[DotCount + 1][TrailLength + 1];

void SeedDots();
void MoveDots();
void ShiftTrails();
void DrawDots();
void ResetDotSwarm();
