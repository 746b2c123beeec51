/*
 * Computes both curves; until BuildWaveTables runs, every entry is zero.
 */
#include "effects/wave_tables.h"

#include <cmath>

int16_t SinTable[256];
int16_t CosTable[256];

void BuildWaveTables() {
  const long double Pi = 3.141592653589793238462643383279502884L;
  for (int i = 0; i <= 255; ++i) {
    // Dividing by 255 makes entries 0 and 255 equal, so SinTable begins and ends at 50.
    const long double x = (static_cast<long double>(2 * i) * Pi) / 255.0L;
    SinTable[i] = static_cast<int16_t>(static_cast<int32_t>(std::lround(std::sin(x) * 50.0L)) + 50);
    CosTable[i] = static_cast<int16_t>(static_cast<int32_t>(std::lround(std::cos(x) * 25.0L)) + 25);
  }
}
