// The scene palette's source, assets/palette.txt, as every tool reads it: "N: r g b" or
// "A-B: r g b" a line ('#' comments), 6-bit components, the entries in order and each given
// exactly once. The palette table, the contact sheets and the art tools all read it here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

// 256 entries of (red, green, blue), each 0..63.
using ScenePalette = std::array<std::array<uint8_t, 3>, 256>;

// Fails through Fail with the line and column of a damaged entry.
ScenePalette ReadScenePalette(const std::string& path);

// The 768-byte PNG palette of the scene palette, widened as the DAC shows it.
std::vector<uint8_t> WidePalette(const ScenePalette& palette);

}  // namespace toolkit
