// Contact sheets for looking at the art: every glyph with its advance marked plus a few
// lines set the way the page renderer sets them, and the five logo frames as drawn and as
// they look once the closing fade has blacked out colour 1 and 16-255.
#pragma once

#include <string>
#include <vector>

#include "formats/png_file.h"
#include "tools/pixmaps/sources.h"

namespace pixmaps {

formats::IndexedImage FontSheet(const Font& font, const Palette& palette, int scale);
formats::IndexedImage LogoSheet(const std::vector<LogoFrame>& frames, const Palette& palette,
                                int scale);

}  // namespace pixmaps
