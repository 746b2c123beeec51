// The icon as a scalable SVG drawing, for the desktop's hicolor/scalable folder: the same
// shapes the PNG files are drawn from, in the same order and colours, each glow a radial
// gradient that fades as the raster's does (the square of the distance left to its rim), the
// drawing's pixel rows as one-pixel squares. Its view box is the drawing's own pixel grid.
#pragma once

#include <string>

#include "tools/icons/icon_source.h"

namespace icons {

std::string IconSvg(const IconDrawing& drawing);

}  // namespace icons
