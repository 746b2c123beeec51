// What the two drawings share: a fixed-seed random source (our own, so the art comes out the
// same with every compiler), smooth curves through random knots, and nearest-colour search.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/png_file.h"
#include "tools/common/scene_palette.h"

namespace drawart {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // splitmix64: tiny, fixed, and good enough for placing knots.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Between(double low, double high) { return low + (high - low) * Uniform(); }

 private:
  uint64_t state_;
};

// A Catmull-Rom curve through knots spaced evenly along one axis, knot k at k * spacing.
struct Knots {
  double Spacing = 1;
  std::vector<double> Values;
  double At(double position) const {
    double t = position / Spacing;
    int k = static_cast<int>(std::floor(t));
    double f = t - k;
    auto value = [&](int i) {
      if (i < 0) i = 0;
      if (i >= static_cast<int>(Values.size())) i = static_cast<int>(Values.size()) - 1;
      return Values[i];
    };
    double p0 = value(k - 1), p1 = value(k), p2 = value(k + 1), p3 = value(k + 2);
    return 0.5 * ((2 * p1) + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f +
                  (-p0 + 3 * p1 - 3 * p2 + p3) * f * f * f);
  }
};

// The palette entry in [first, last] nearest to (r, g, b) (6-bit components), by squared
// distance weighted like the eye (green counts most).
int NearestColour(const toolkit::ScenePalette& palette, int first, int last, double r, double g, double b);

formats::IndexedImage DrawStrip();
formats::IndexedImage DrawPicture(const toolkit::ScenePalette& palette);

}  // namespace drawart
