// Draws one size of the icon: its shapes with their edges' coverage measured on an 8 by 8
// grid inside every pixel, each painted over what lies below, then its pixel rows set as
// written. The result is 4 bytes a pixel (red, green, blue, opacity), row after row.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/icons/icon_source.h"

namespace icons {

std::vector<uint8_t> DrawIcon(const IconDrawing& drawing);

}  // namespace icons
