// The swarm's curve: one period over 255 entries, read with phases that wrap at 256.
#pragma once

#include <cstdint>

extern int16_t SinTable[256];  // round(50 sin(2 pi i / 255)) + 50
extern int16_t CosTable[256];  // round(25 cos(2 pi i / 255)) + 25

void BuildWaveTables();
