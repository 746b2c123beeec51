// The icon's text sources in assets/icon/: one colour table shared by all sizes, and one
// drawing per size, fitted to that size's pixels (see assets/icon/colours.txt and the header
// of any size's file for the format). Each reader stops at the first broken rule with
// toolkit::Fail(file, line, column, message).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace icons {

struct Colour {
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 255;
};
using Colours = std::map<char, Colour>;

enum class ShapeKind { Box, Disc, Ring, Glow };

// In the size's pixel units, x to the right and y down from the top left corner; a pixel's
// centre lies at half units (the 16-pixel icon's first pixel spans 0 to 1).
struct Shape {
  ShapeKind Kind = ShapeKind::Box;
  std::array<double, 5> Numbers{};  // box: left top right bottom corner-radius;
                                    // disc and glow: x y radius; ring: x y outer inner
  Colour Paint;
};

struct IconDrawing {
  int Size = 0;
  std::vector<Shape> Shapes;             // painted in order, each over what lies below
  std::vector<std::string> PixelRows;    // then these, one character a pixel ('.' leaves it)
  std::vector<Colour> PixelColours;      // row-major, for the characters of PixelRows
};

Colours ReadColours(const std::string& path, const std::string& text);
IconDrawing ReadDrawing(const std::string& path, const std::string& text, const Colours& colours);

}  // namespace icons
