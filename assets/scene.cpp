/*
 * Fills the working palette and page table from the built-in constants, so calling either function
 * again discards what the run changed.
 */
#include "assets/scene.h"

int8_t ScenePalette[256][3];
PageRecord PageTable[PageCount + 1];

void LoadScenePalette() {
  for (int i = 0; i <= 255; ++i)
    for (int c = 0; c < 3; ++c) ScenePalette[i][c] = static_cast<int8_t>(BuiltInScenePalette[i][c]);
}

// Centred pages put the middle of their block of line slots on row 100.
void FillPageTable() {
  PageTable[0] = PageRecord{};
  for (int page = 1; page <= PageCount; ++page) {
    const PageValues& values = PageTableValues[page - 1];
    PageRecord& record = PageTable[page];
    record.LineCount = values.LineCount;
    record.CentreX = values.CentreX;
    // A line slot is 15 rows: 5 lines make 75, halved to 37, so TopY is 63.
    record.TopY = values.CentredTopY ? static_cast<int16_t>(100 - ((15 * values.LineCount) >> 1)) : values.TopY;
    record.DotsFlag = values.DotsFlag;
    record.Hold = values.Hold;
  }
}
