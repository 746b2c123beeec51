// assets/font_metrics.txt, the font's alphabet: "glyph hex-code advance  # name", one glyph a
// line in glyph order, read once for every tool that measures or draws the font's text.
#pragma once

#include <array>
#include <string>

namespace toolkit {

constexpr int FontGlyphCount = 57;
constexpr int FontMaxAdvance = 9;  // a glyph's ink and advance stay within its 10-column cell

struct FontGlyphMetrics {
  char Character = 0;
  int Advance = 0;
};

struct FontMetrics {
  std::array<FontGlyphMetrics, FontGlyphCount> Glyphs{};  // glyph g at g - 1

  // The glyph number (from 1) that draws `c`, or 0 when the alphabet has none.
  int GlyphOf(char c) const;
};

// Reads the text of `path`, failing at the first broken rule with its line and column: glyphs
// numbered from 1 in order, exactly 57 of them, printable ASCII character codes each given
// once, advances from 0 to 9.
FontMetrics ReadFontMetrics(const std::string& path, const std::string& text);

}  // namespace toolkit
