/*
 * Checks the two indexed images pixel by pixel against fixed sets of palette numbers and reports
 * the first offence as a value instead of stopping, so the caller decides what to do with it. Both
 * checks compare the size first, because their loops index the pixels by the constant dimensions
 * and not by the image's own.
 */
#include "tools/images/image_rules.h"

namespace images {

bool IsStripColour(int colour) {
  return colour == Grey || (colour >= 16 && colour <= 18) || (colour >= 172 && colour <= 176);
}
bool IsLetterColour(int colour) { return colour >= 32 && colour <= 66; }
bool IsShadowColour(int colour) { return colour >= 80 && colour <= 97; }
bool IsPictureColour(int colour) {
  return colour == Grey || IsLetterColour(colour) || IsShadowColour(colour);
}

namespace {

// Returns nothing when the size fits; a wrong size belongs to no pixel, hence the -1, -1.
std::optional<RuleBreak> CheckSize(const formats::IndexedImage& image, int columns, int rows) {
  if (image.Width == columns && image.Height == rows) return std::nullopt;
  return RuleBreak{-1, -1,
                   "the image is " + std::to_string(image.Width) + " x " + std::to_string(image.Height) +
                       ", it must be " + std::to_string(columns) + " x " + std::to_string(rows)};
}

}  // namespace

std::optional<RuleBreak> CheckStrip(const formats::IndexedImage& image) {
  if (auto wrongSize = CheckSize(image, StripColumns, StripRows)) return wrongSize;
  bool seamMarkSeen = false;
  for (int y = 0; y < StripRows; ++y) {
    for (int x = 0; x < StripColumns; ++x) {
      int colour = image.Pixels[static_cast<size_t>(y) * StripColumns + x];
      if (!IsStripColour(colour)) {
        return RuleBreak{x, y, "colour " + std::to_string(colour) +
                                   " is not a strip colour (1, 16-18, 172-176)"};
      }
      // The stricter rule of the last column comes on top of the general one: 172 passes the test
      // above but fails here. In the other columns 173 may appear any number of times.
      if (x != StripColumns - 1) continue;
      // The last column meets the panel: it must be the panel colour but for one 173.
      if (colour == SeamMark) {
        if (seamMarkSeen) return RuleBreak{x, y, "a second pixel 173 in the last column (x = 17)"};
        seamMarkSeen = true;
      } else if (colour != Panel) {
        return RuleBreak{x, y, "colour " + std::to_string(colour) +
                                   " in the last column (x = 17), which must be 176 but for one 173"};
      }
    }
  }
  // Only after all rows is it known that the mark is absent. A strip that passes has exactly one
  // 173 and 199 pixels of 176 in this column.
  if (!seamMarkSeen) return RuleBreak{-1, -1, "the last column (x = 17) holds no pixel 173"};
  return std::nullopt;
}

// Unlike the strip, the picture has no rule that depends on a pixel's position.
std::optional<RuleBreak> CheckPicture(const formats::IndexedImage& image) {
  if (auto wrongSize = CheckSize(image, PictureColumns, PictureRows)) return wrongSize;
  for (int y = 0; y < PictureRows; ++y) {
    for (int x = 0; x < PictureColumns; ++x) {
      int colour = image.Pixels[static_cast<size_t>(y) * PictureColumns + x];
      if (!IsPictureColour(colour)) {
        return RuleBreak{x, y, "colour " + std::to_string(colour) +
                                   " is not a picture colour (1, 32-66, 80-97)"};
      }
    }
  }
  return std::nullopt;
}

}  // namespace images
