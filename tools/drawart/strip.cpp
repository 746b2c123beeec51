// The torn-paper strip: the grey sheet on the left is torn along a wandering line and lies
// over the blue panel. Left of the tear the grey paper, then a fibrous rim in the lighter
// edge tone 16 with a few loose fibres, the 16-18 tones easing the grey into the blue, and a
// soft shadow on the blue (172 darkest at the tear, up to the panel's 176) cast to the right.
#include <algorithm>
#include <cmath>

#include "tools/drawart/art.h"
#include "tools/images/image_rules.h"

namespace drawart {

namespace {

constexpr int Columns = images::StripColumns;
constexpr int Rows = images::StripRows;
constexpr int Samples = 4;  // per pixel and axis

Knots RandomKnots(Random& random, double spacing, int count, double low, double high) {
  Knots knots;
  knots.Spacing = spacing;
  for (int i = 0; i < count; ++i) knots.Values.push_back(random.Between(low, high));
  return knots;
}

struct Point {
  double X, Y;
};

// A loose fibre: a short thin line leaving the tear.
struct Fibre {
  double X0, Y0, X1, Y1;
};

double SegmentDistance(double px, double py, const Fibre& f) {
  double dx = f.X1 - f.X0, dy = f.Y1 - f.Y0;
  double t = std::clamp(((px - f.X0) * dx + (py - f.Y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  double ex = f.X0 + t * dx - px, ey = f.Y0 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

formats::IndexedImage DrawStrip() {
  Random random(0x4B414C4D4F1994ull);

  // The tear: a slow wander, sharp teeth of uneven length on top of it, and a fine jitter,
  // so the line is irregular at every scale but never jumps.
  Knots wander = RandomKnots(random, 24, Rows / 24 + 3, 2.5, 7.0);
  wander.Values[2] = 1.2;   // where it bites into the grey side, almost to column 0
  wander.Values[6] = 8.4;   // and where it reaches furthest into the blue
  std::vector<Point> teeth;
  for (double y = -4, side = 1; y < Rows + 8; y += random.Between(2.5, 8.0), side = -side) {
    teeth.push_back({side * random.Between(0.4, 1.7), y});
  }
  auto tooth = [&](double y) {
    size_t k = 1;
    while (k + 1 < teeth.size() && teeth[k].Y < y) ++k;
    double f = std::clamp((y - teeth[k - 1].Y) / (teeth[k].Y - teeth[k - 1].Y), 0.0, 1.0);
    return teeth[k - 1].X + (teeth[k].X - teeth[k - 1].X) * f;
  };
  Knots jitter = RandomKnots(random, 1.5, Rows + 4, -0.3, 0.3);
  Knots rimWidth = RandomKnots(random, 3, Rows / 3 + 3, 0.7, 2.3);
  Knots shadowLength = RandomKnots(random, 13, Rows / 13 + 3, 4.0, 6.5);
  auto tear = [&](double y) {
    return std::clamp(wander.At(y) + tooth(y) + jitter.At(y), 0.3, 9.8);
  };

  std::vector<Fibre> fibres;
  // Torn fibres lean the way the sheet was pulled: mostly down and out.
  for (double y = 3; y < Rows - 3; y += random.Between(3, 8)) {
    double x = tear(y) - 0.2;
    double length = random.Between(1.4, 3.0);
    double angle = random.Between(-0.5, 1.1);
    fibres.push_back({x, y, x + length * std::cos(angle), y + length * std::sin(angle)});
  }

  formats::IndexedImage strip;
  strip.Width = Columns;
  strip.Height = Rows;
  strip.Pixels.resize(Columns * Rows);
  for (int y = 0; y < Rows; ++y) {
    for (int x = 0; x < Columns; ++x) {
      double body = 0, paper = 0, fibre = 0, shadow = 0;
      for (int j = 0; j < Samples; ++j) {
        double sy = y + (j + 0.5) / Samples;
        double edge = tear(sy);
        double inner = edge - rimWidth.At(sy);
        // The shadow is cast down and to the right, so it follows the tear a little higher up.
        double cast = tear(sy - 1.5);
        double length = shadowLength.At(sy);
        for (int i = 0; i < Samples; ++i) {
          double sx = x + (i + 0.5) / Samples;
          if (sx < inner) body += 1;
          if (sx < edge) {
            paper += 1;
            continue;
          }
          for (const Fibre& f : fibres) {
            if (SegmentDistance(sx, sy, f) < 0.32) {
              fibre += 1;
              break;
            }
          }
          shadow += std::clamp(1.0 - (sx - std::min(edge, cast)) / length, 0.0, 1.0);
        }
      }
      const double n = Samples * Samples;
      body /= n;
      paper /= n;
      fibre /= n;
      double outside = n * (1.0 - paper);
      shadow = outside > 0 ? shadow / outside : 0;
      int colour;
      if (body >= 0.5) colour = images::Grey;
      else if (paper >= 0.7) colour = 16;
      else if (paper + 0.8 * fibre >= 0.42) colour = 17;
      else if (paper + 0.6 * fibre >= 0.16) colour = 18;
      else if (shadow > 0.72) colour = 172;
      else if (shadow > 0.5) colour = 173;
      else if (shadow > 0.3) colour = 174;
      else if (shadow > 0.12) colour = 175;
      else colour = images::Panel;
      strip.Pixels[y * Columns + x] = static_cast<uint8_t>(colour);
    }
  }

  // One long fibre has come loose where the tear reaches furthest; its shadow is the only
  // mark on the seam column where the strip meets the panel.
  int far = 0;
  for (int y = 20; y < Rows - 20; ++y) {
    if (tear(y + 0.5) > tear(far + 0.5)) far = y;
  }
  for (int x = Columns - 1; x >= 0; --x) {
    if (strip.Pixels[far * Columns + x] != images::Panel) {
      // Walk from the tear to the seam, dropping one row every third column.
      int startX = x + 1;
      for (int fx = startX; fx < Columns; ++fx) {
        int fy = far + (fx - startX) / 3;
        uint8_t& pixel = strip.Pixels[fy * Columns + fx];
        pixel = static_cast<uint8_t>(fx == Columns - 1 ? images::SeamMark : std::min<int>(pixel, 173));
      }
      break;
    }
  }
  for (int y = 0; y < Rows; ++y) {
    uint8_t& seam = strip.Pixels[y * Columns + Columns - 1];
    if (seam != images::SeamMark) seam = images::Panel;
  }
  return strip;
}

}  // namespace drawart
