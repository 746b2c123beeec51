// The rules the strip and the picture must keep so that the opening draws them unchanged:
// the strip is drawn opaquely between the grey part and the panel, the picture is revealed
// by ramping palette entries 32 to 111 alone, so no other colour may appear in it.
#pragma once

#include <optional>
#include <string>

#include "formats/png_file.h"

namespace images {

constexpr int StripColumns = 18;
constexpr int StripRows = 200;
constexpr int PictureColumns = 121;
constexpr int PictureRows = 184;

// Colour roles of the two images.
constexpr int Grey = 1;
constexpr int Panel = 176;
constexpr int SeamMark = 173;  // the one pixel of the strip's last column that is not Panel
bool IsStripColour(int colour);          // 1, 16-18, 172-176
bool IsPictureColour(int colour);        // 1, 32-66, 80-97
bool IsLetterColour(int colour);         // 32-66
bool IsShadowColour(int colour);         // 80-97

// A broken rule: the pixel (X, Y) it was found at, or X = Y = -1 when it belongs to no pixel.
struct RuleBreak {
  int X = -1;
  int Y = -1;
  std::string Message;
};

// The first break in row-major order, or none. Size is checked first.
std::optional<RuleBreak> CheckStrip(const formats::IndexedImage& image);
std::optional<RuleBreak> CheckPicture(const formats::IndexedImage& image);

}  // namespace images
