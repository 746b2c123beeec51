/*
 * Builds the SVG as text: each shape appends an element to the body, and a glow also appends a
 * gradient to a separate definitions string, which is placed in front of the body at the end. SVG
 * paints elements in document order, so the order of Shapes, followed by the pixel squares,
 * decides what covers what.
 */
#include "tools/icons/icon_svg.h"

#include <algorithm>
#include <cstdio>

namespace icons {

namespace {

constexpr int GlowStops = 16;  // the gradient's stops between a glow's centre and its rim

// Four significant digits keep the text short: 128 / 255 becomes 0.502.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

std::string Hex(const Colour& c) {
  // Seven characters and the terminating zero fill this exactly.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.Red, c.Green, c.Blue);
  return text;
}

// The fill of a shape in its colour, with its opacity when it is not opaque.
std::string Fill(const Colour& c) {
  std::string fill = " fill=\"" + Hex(c) + "\"";
  if (c.Alpha != 255) fill += " fill-opacity=\"" + Number(c.Alpha / 255.0) + "\"";
  return fill;
}

}  // namespace

std::string IconSvg(const IconDrawing& drawing) {
  const std::string side = std::to_string(drawing.Size);
  std::string defs, body;
  int glows = 0;
  for (const Shape& shape : drawing.Shapes) {
    const auto& n = shape.Numbers;
    switch (shape.Kind) {
      case ShapeKind::Box: {
        // Held to half the shorter side, so an 8 by 4 box asking for 5 gets 2. SVG limits the
        // horizontal and vertical radius separately, which would make such corners elliptical.
        const double radius = std::min({n[4], (n[2] - n[0]) / 2, (n[3] - n[1]) / 2});
        body += "  <rect x=\"" + Number(n[0]) + "\" y=\"" + Number(n[1]) + "\" width=\"" + Number(n[2] - n[0]) +
                "\" height=\"" + Number(n[3] - n[1]) + "\" rx=\"" + Number(radius) + "\"" + Fill(shape.Paint) + "/>\n";
        break;
      }
      case ShapeKind::Disc:
        body += "  <circle cx=\"" + Number(n[0]) + "\" cy=\"" + Number(n[1]) + "\" r=\"" + Number(n[2]) + "\"" +
                Fill(shape.Paint) + "/>\n";
        break;
      // Outer 7 and inner 5 give radius 6 and stroke width 2, which covers 5 to 7.
      case ShapeKind::Ring: {
        // The band between the circles as the stroke along their middle.
        std::string stroke = " fill=\"none\" stroke=\"" + Hex(shape.Paint) + "\" stroke-width=\"" + Number(n[2] - n[3]) + "\"";
        if (shape.Paint.Alpha != 255) stroke += " stroke-opacity=\"" + Number(shape.Paint.Alpha / 255.0) + "\"";
        body += "  <circle cx=\"" + Number(n[0]) + "\" cy=\"" + Number(n[1]) + "\" r=\"" + Number((n[2] + n[3]) / 2) +
                "\"" + stroke + "/>\n";
        break;
      }
      case ShapeKind::Glow: {
        // Counted from 1, so that each circle's fill refers to its own gradient.
        const std::string id = "glow" + std::to_string(++glows);
        defs += "    <radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + Number(n[0]) +
                "\" cy=\"" + Number(n[1]) + "\" r=\"" + Number(n[2]) + "\">\n";
        // Both ends are included, which makes 17 stops. SVG blends linearly between stops, so the
        // curved fade is approximated by short straight pieces.
        for (int i = 0; i <= GlowStops; ++i) {
          const double at = static_cast<double>(i) / GlowStops;
          // Halfway out, an opaque glow keeps 0.5 * 0.5 = 0.25 of its opacity; at the rim it
          // reaches 0.
          const double strength = (1 - at) * (1 - at) * shape.Paint.Alpha / 255.0;
          defs += "      <stop offset=\"" + Number(at) + "\" stop-color=\"" + Hex(shape.Paint) + "\" stop-opacity=\"" +
                  Number(strength) + "\"/>\n";
        }
        defs += "    </radialGradient>\n";
        body += "  <circle cx=\"" + Number(n[0]) + "\" cy=\"" + Number(n[1]) + "\" r=\"" + Number(n[2]) +
                "\" fill=\"url(#" + id + ")\"/>\n";
        break;
      }
    }
  }
  // Without pixel rows the loop must not run, since its body indexes them.
  for (size_t p = 0; p < drawing.PixelColours.size() && !drawing.PixelRows.empty(); ++p) {
    const size_t size = static_cast<size_t>(drawing.Size);
    // In a 16-pixel drawing p = 35 is column 3 of row 2.
    if (drawing.PixelRows[p / size][p % size] == '.') continue;
    body += "  <rect x=\"" + std::to_string(p % size) + "\" y=\"" + std::to_string(p / size) +
            "\" width=\"1\" height=\"1\"" + Fill(drawing.PixelColours[p]) + "/>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side + "\" viewBox=\"0 0 " +
         side + " " + side + "\">\n" + (defs.empty() ? "" : "  <defs>\n" + defs + "  </defs>\n") + body + "</svg>\n";
}

}  // namespace icons
