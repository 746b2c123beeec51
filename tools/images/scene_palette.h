// The scene palette as the art tools see it: read from assets/palette.txt (6-bit components)
// and widened to the 8-bit colours a PNG palette or a contact sheet needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace images {

// 256 entries of (red, green, blue), each 0..63.
using ScenePalette6 = std::array<std::array<uint8_t, 3>, 256>;

// Reads the palette text ("N: r g b" or "A-B: r g b" a line, '#' comments); every entry must be
// given exactly once. Fails through toolkit::Fail naming the line of a damaged entry.
ScenePalette6 ReadScenePalette(const std::string& path);

// The 768-byte PNG palette of the scene palette, widened as the DAC shows it.
std::vector<uint8_t> WidePalette(const ScenePalette6& palette);

}  // namespace images
