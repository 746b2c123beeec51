// The generated table files: C++ sources that define the arrays declared in assets/assets.h.
#pragma once

#include <string>
#include <vector>

#include "tools/pixmaps/sources.h"

namespace pixmaps {

std::string FontTablesSource(const Font& font);
std::string LogoTablesSource(const std::vector<LogoFrame>& frames);
std::string PaletteTableSource(const Palette& palette);

// FontGlyphs as the intro reads it: column by column within a glyph, the last glyph cut to
// its first eight columns.
std::vector<uint8_t> FontGlyphBytes(const Font& font);

}  // namespace pixmaps
