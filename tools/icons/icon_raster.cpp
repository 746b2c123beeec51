/*
 * Turns a drawing's shapes into pixels by supersampling. One shape at a time is measured over the
 * whole canvas, and its coverage is blended into a buffer of floating-point pixels, so the order
 * of the shapes decides what ends up on top. Only after the last shape are the pixels converted to
 * bytes, which keeps rounding errors from adding up between layers.
 */
#include "tools/icons/icon_raster.h"

#include <algorithm>
#include <cmath>

namespace icons {

namespace {

constexpr int Samples = 8;  // per pixel, across and down

struct Pixel {
  double Red = 0, Green = 0, Blue = 0, Alpha = 0;  // premultiplied, 0 to 1
};

// How much of the shape's paint reaches the point (x, y): 1 inside, 0 outside; a glow fades
// from its centre to its rim.
double Strength(const Shape& shape, double x, double y) {
  const auto& n = shape.Numbers;
  switch (shape.Kind) {
    case ShapeKind::Box: {
      const double left = n[0], top = n[1], right = n[2], bottom = n[3];
      // A radius above half the shorter side is cut down to it, or the clamps below would get a
      // lower bound above the upper one: a box 10 by 4 with radius 5 uses 2.
      const double radius = std::min({n[4], (right - left) / 2, (bottom - top) / 2});
      if (x < left || x > right || y < top || y > bottom) return 0;
      // (cx, cy) is the nearest point of the box shrunk by the radius, so only the corners are
      // rounded. With box 0 0 10 10 and radius 4, the point (1, 1) is measured from (4, 4): 18 >
      // 16, outside.
      const double cx = std::clamp(x, left + radius, right - radius);
      const double cy = std::clamp(y, top + radius, bottom - radius);
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius ? 1 : 0;
    }
    case ShapeKind::Disc:
      return std::hypot(x - n[0], y - n[1]) <= n[2] ? 1 : 0;
    case ShapeKind::Ring: {
      const double d = std::hypot(x - n[0], y - n[1]);
      return d <= n[2] && d >= n[3] ? 1 : 0;
    }
    case ShapeKind::Glow: {
      const double d = std::hypot(x - n[0], y - n[1]) / n[2];
      // Squaring makes the fade steep near the centre: halfway to the rim the strength is 0.25.
      return d >= 1 ? 0 : (1 - d) * (1 - d);
    }
  }
  return 0;
}

void PaintOver(Pixel& pixel, const Colour& colour, double coverage) {
  const double a = coverage * colour.Alpha / 255.0;
  if (a <= 0) return;
  pixel.Red = colour.Red / 255.0 * a + pixel.Red * (1 - a);
  pixel.Green = colour.Green / 255.0 * a + pixel.Green * (1 - a);
  pixel.Blue = colour.Blue / 255.0 * a + pixel.Blue * (1 - a);
  pixel.Alpha = a + pixel.Alpha * (1 - a);
}

uint8_t Byte(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

std::vector<uint8_t> DrawIcon(const IconDrawing& drawing) {
  const int size = drawing.Size;
  std::vector<Pixel> pixels(static_cast<size_t>(size) * size);
  for (const Shape& shape : drawing.Shapes)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        double sum = 0;
        // Samples sit at the centres of the grid's cells, from 1/16 to 15/16 of the pixel. Their
        // strengths are averaged, not counted, since a glow yields fractions.
        for (int j = 0; j < Samples; ++j)
          for (int i = 0; i < Samples; ++i)
            sum += Strength(shape, x + (i + 0.5) / Samples, y + (j + 0.5) / Samples);
        PaintOver(pixels[static_cast<size_t>(y) * size + x], shape.Paint, sum / (Samples * Samples));
      }
  std::vector<uint8_t> rgba(pixels.size() * 4);
  for (size_t p = 0; p < pixels.size(); ++p) {
    Pixel pixel = pixels[p];
    // A drawn pixel replaces the shapes' result, opacity included, and is not blended with it.
    if (!drawing.PixelRows.empty() && drawing.PixelRows[p / size][p % size] != '.') {
      const Colour& c = drawing.PixelColours[p];
      rgba[4 * p] = c.Red;
      rgba[4 * p + 1] = c.Green;
      rgba[4 * p + 2] = c.Blue;
      rgba[4 * p + 3] = c.Alpha;
      continue;
    }
    // Dividing by the opacity undoes the premultiplication; a fully clear pixel has nothing to
    // divide by and becomes all zeros.
    const double a = pixel.Alpha;
    rgba[4 * p] = a > 0 ? Byte(pixel.Red / a) : 0;
    rgba[4 * p + 1] = a > 0 ? Byte(pixel.Green / a) : 0;
    rgba[4 * p + 2] = a > 0 ? Byte(pixel.Blue / a) : 0;
    rgba[4 * p + 3] = Byte(a);
  }
  return rgba;
}

}  // namespace icons
