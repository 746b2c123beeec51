// The text sources of the font's pixels and the logo frames, read into plain arrays (the scene
// palette's and the font metrics' readers are the tools' shared ones). Each reader checks every format rule and stops
// at the first broken one with toolkit::Fail(file, line, column, message).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/font_metrics.h"
#include "tools/common/scene_palette.h"

namespace pixmaps {

constexpr int GlyphCount = toolkit::FontGlyphCount;
constexpr int GlyphColumns = 10;
constexpr int GlyphRows = 9;
constexpr int LastGlyphColumns = 8;  // the table keeps only this much of the last glyph
constexpr int MaxAdvance = toolkit::FontMaxAdvance;

constexpr uint8_t FontTransparent = 6;
constexpr uint8_t FontOutline = 19;
constexpr uint8_t FontFill = 20;

using GlyphMetrics = toolkit::FontGlyphMetrics;

struct Font {
  std::array<GlyphMetrics, GlyphCount> Metrics{};
  // Cells as drawn, [glyph][row][column]; the last glyph's columns 8 and 9 stay transparent.
  std::array<std::array<std::array<uint8_t, GlyphColumns>, GlyphRows>, GlyphCount> Cells{};
};

constexpr int LogoWidth = 33;
constexpr int LogoHeight = 21;
constexpr int LogoFrames = 5;
constexpr uint8_t LogoBackground = 1;

// Where each frame's emblem must lie: the columns and rows that hold a colour other than 1.
// The landing squash and the blitter's callers place the frames by these boxes.
struct EmblemBox {
  bool Empty;
  int Left, Right, Top, Bottom;
};
constexpr std::array<EmblemBox, LogoFrames> EmblemBoxes{{
    {false, 8, 24, 1, 20},   // at rest
    {false, 4, 28, 5, 20},   // squashed
    {false, 0, 32, 10, 20},  // squashed almost flat
    {false, 8, 24, 0, 20},   // stretched
    {true, 0, 0, 0, 0},      // nothing: erases the logo
}};

using LogoFrame = std::array<std::array<uint8_t, LogoWidth>, LogoHeight>;  // [row][column]
using Palette = toolkit::ScenePalette;

// The pixel characters of logo.txt: '.' the background, digits and letters the emblem's
// colours (2-9, a-e for 10-14, g-i for 16-18). Returns -1 for any other character.
int LogoColourOf(char c);
char LogoCharOf(uint8_t colour);

void ReadFontPixels(const std::string& path, const std::string& text, Font& font);
std::vector<LogoFrame> ReadLogo(const std::string& path, const std::string& text);

}  // namespace pixmaps
