// The scene's working palette and the page table, the two built-in tables the run changes.
#pragma once

#include <cstdint>

#include "assets/assets.h"

// Components are signed: the fades run them below zero, and the DAC is given 0 for those.
extern int8_t ScenePalette[256][3];

struct PageRecord {
  uint8_t LineCount;
  int16_t CentreX;
  int16_t TopY;
  uint8_t DotsFlag;
  uint8_t Hold;
};
extern PageRecord PageTable[PageCount + 1];  // records 1 to 30; entry 0 unused

void LoadScenePalette();  // the palette as the program image holds it
void FillPageTable();
