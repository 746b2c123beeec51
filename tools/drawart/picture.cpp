// The lettering picture: KALMO in fat, rounded, glossy violet capitals stacked from top to
// bottom, lit from the upper left, with a dark drop shadow on the grey to the lower right.
// Each letter is a few thick strokes along centre lines, joined with a soft union so the
// joints swell like blown glass; the light comes from the stroke's rounded cross-section.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/drawart/art.h"
#include "tools/images/image_rules.h"

namespace drawart {

namespace {

constexpr int Columns = images::PictureColumns;
constexpr int Rows = images::PictureRows;
constexpr int Samples = 4;

constexpr double LetterHeight = 33;
constexpr double LetterPitch = 36.25;
constexpr double TopMargin = 1;
constexpr double Slant = 0.12;        // columns per row, leaning right
constexpr double ShadowX = 4;
constexpr double ShadowY = 3;
constexpr double Round = 8.0;         // the pen's radius: half the width of an upright stroke
constexpr double PenAspect = 1.25;    // the pen is flatter than wide: level strokes come thinner
constexpr double Bevel = 4.5;         // how far in from the outline the glass curves over

struct Point {
  double X, Y;
};

struct Stroke {
  std::vector<Point> Line;  // centre line
  double Radius;
};

struct Letter {
  double Width;
  std::vector<Stroke> Strokes;
  double Left = 0, Top = 0;
};

std::vector<Point> Arc(double cx, double cy, double rx, double ry, double from, double to) {
  std::vector<Point> points;
  const int steps = 40;
  for (int i = 0; i <= steps; ++i) {
    double a = from + (to - from) * i / steps;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return points;
}

std::vector<Letter> Lettering() {
  const double r = Round, h = LetterHeight, pi = 3.14159265358979;
  const double top = r / PenAspect, bottom = h - r / PenAspect, middle = h / 2;
  std::vector<Letter> letters;
  {  // K: a stem and an open angle touching it at mid-height
    double w = 70;
    letters.push_back({w, {{{{r, top}, {r, bottom}}, r},
                           {{{w - r - 1, top}, {r + 8, middle}, {w - r, bottom}}, r}}});
  }
  {  // A: two legs leaning together into a round crown, with a slimmer bar
    double w = 78, crown = w / 2 - r - 9;
    std::vector<Point> arch = {{r, bottom}};
    for (Point p : Arc(w / 2, middle + 1, crown, middle + 1 - top, pi, 2 * pi)) arch.push_back(p);
    arch.push_back({w - r, bottom});
    letters.push_back({w, {{arch, r}, {{{r + 4, h * 0.66}, {w - r - 4, h * 0.66}}, 5.0}}});
  }
  {  // L
    double w = 60;
    letters.push_back({w, {{{{r, top}, {r, bottom}, {w - r, bottom}}, r}}});
  }
  {  // M: two stems and a V hanging between them
    double w = 96;
    letters.push_back({w, {{{{r, bottom}, {r, top}, {w / 2, bottom - 5}, {w - r, top}, {w - r, bottom}}, r}}});
  }
  {  // O: one closed ring
    double w = 78;
    letters.push_back({w, {{Arc(w / 2, middle, w / 2 - r, middle - top, 0, 2 * pi), r}}});
  }
  const double centre = (Columns - ShadowX) / 2.0;
  for (size_t i = 0; i < letters.size(); ++i) {
    letters[i].Top = TopMargin + LetterPitch * static_cast<double>(i);
    letters[i].Left = centre - letters[i].Width / 2;
  }
  return letters;
}

// Distance as the flat pen sees it: rows count PenAspect times a column.
double SegmentDistance(double px, double py, Point a, Point b) {
  py *= PenAspect;
  a.Y *= PenAspect;
  b.Y *= PenAspect;
  double dx = b.X - a.X, dy = b.Y - a.Y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? std::clamp(((px - a.X) * dx + (py - a.Y) * dy) / length2, 0.0, 1.0) : 0.0;
  double ex = a.X + t * dx - px, ey = a.Y + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// Polynomial smooth minimum: a union whose joints round off over about k pixels.
double SoftUnion(double a, double b, double k) {
  double m = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
  return b + (a - b) * m - k * m * (1 - m);
}

// Signed distance from a picture point to the letter's outline (negative inside), and the
// letter's own row coordinate of that point.
double LetterDistance(const Letter& letter, double px, double py) {
  double v = py - letter.Top;
  double u = px - letter.Left - Slant * (LetterHeight / 2 - v);
  double distance = 1e9;
  for (const Stroke& stroke : letter.Strokes) {
    double nearest = 1e9;
    for (size_t i = 0; i + 1 < stroke.Line.size(); ++i) {
      nearest = std::min(nearest, SegmentDistance(u, v, stroke.Line[i], stroke.Line[i + 1]));
    }
    distance = distance > 1e8 ? nearest - stroke.Radius : SoftUnion(distance, nearest - stroke.Radius, 2.5);
  }
  return distance;
}

struct Scene {
  std::vector<Letter> Letters;
  // The nearest letter's distance: letters are far enough apart that the nearest one decides.
  double Distance(double px, double py, const Letter** which = nullptr) const {
    double best = 1e9;
    for (const Letter& letter : Letters) {
      if (py < letter.Top - 8 || py > letter.Top + LetterHeight + 8) continue;
      double d = LetterDistance(letter, px, py);
      if (d < best) {
        best = d;
        if (which) *which = &letter;
      }
    }
    return best;
  }
};

double Smooth(double low, double high, double x) {
  double t = std::clamp((x - low) / (high - low), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace

formats::IndexedImage DrawPicture(const toolkit::ScenePalette& palette) {
  Scene scene{Lettering()};
  const double n = Samples * Samples;
  // Light from the upper left, a little in front of the glass.
  const double lx = -0.55, ly = -0.7, lz = 0.62;
  const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  const std::array<double, 3> light = {lx / ll, ly / ll, lz / ll};
  std::array<double, 3> half = {light[0], light[1], light[2] + 1};
  double hl = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
  for (double& c : half) c /= hl;

  formats::IndexedImage picture;
  picture.Width = Columns;
  picture.Height = Rows;
  picture.Pixels.assign(Columns * Rows, images::Grey);
  std::vector<uint8_t> isLetter(Columns * Rows, 0);

  for (int y = 0; y < Rows; ++y) {
    for (int x = 0; x < Columns; ++x) {
      double cover = 0, shade = 0;
      for (int j = 0; j < Samples; ++j) {
        for (int i = 0; i < Samples; ++i) {
          double sx = x + (i + 0.5) / Samples, sy = y + (j + 0.5) / Samples;
          if (scene.Distance(sx, sy) < 0) cover += 1;
          shade += Smooth(0.9, -0.9, scene.Distance(sx - ShadowX, sy - ShadowY));
        }
      }
      cover /= n;
      shade /= n;
      // What lies beneath the glass here: the shadow, or the bare grey.
      int under = static_cast<int>(std::lround(80 + 17 * shade));
      if (cover < 0.35) {
        picture.Pixels[y * Columns + x] = static_cast<uint8_t>(under <= 80 ? images::Grey : under);
        continue;
      }

      // The glass: the stroke's rounded cross-section tilts the surface toward the outline.
      const double cx = x + 0.5, cy = y + 0.5;
      const Letter* letter = nullptr;
      double d = scene.Distance(cx, cy, &letter);
      double depth = std::max(-d, 0.2);
      const double e = 0.35;
      double gx = (scene.Distance(cx + e, cy) - scene.Distance(cx - e, cy)) / (2 * e);
      double gy = (scene.Distance(cx, cy + e) - scene.Distance(cx, cy - e)) / (2 * e);
      double q = 1 - std::min(depth, Bevel) / Bevel;            // 1 at the outline, 0 on the flat
      double slope = std::min(q / std::sqrt(std::max(1 - q * q, 0.02)), 3.0);
      std::array<double, 3> normal = {gx * slope, gy * slope, 1};
      double nl = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + 1);
      for (double& c : normal) c /= nl;
      double diffuse = std::max(0.0, normal[0] * light[0] + normal[1] * light[1] + normal[2] * light[2]);
      double specular = std::pow(std::max(0.0, normal[0] * half[0] + normal[1] * half[1] + normal[2] * half[2]), 28);
      double v = (cy - letter->Top) / LetterHeight;
      double tone = 0.0 + 0.66 * diffuse + 0.26 * (1 - v) + 0.85 * specular;
      if (depth < 1.0) tone -= 0.12;  // a darker lip keeps the outline crisp on the grey
      int index = 66 - static_cast<int>(std::lround(std::clamp(tone, 0.0, 1.0) * 34));

      if (cover < 0.94) {
        // Edge pixel: mix the glass with what is beneath, then take the nearest violet.
        const auto& glass = palette[index];
        const auto& floor = palette[under <= 80 ? images::Grey : under];
        auto mix = [&](int c) { return cover * glass[c] + (1 - cover) * floor[c]; };
        index = NearestColour(palette, 32, 66, mix(0), mix(1), mix(2));
      }
      picture.Pixels[y * Columns + x] = static_cast<uint8_t>(index);
      isLetter[y * Columns + x] = 1;
    }
  }

  // A pixel unlike every one of its eight neighbours inside the glass is a quantising crumb:
  // give it the middle value of its neighbours.
  std::vector<uint8_t> cleaned = picture.Pixels;
  for (int y = 1; y < Rows - 1; ++y) {
    for (int x = 1; x < Columns - 1; ++x) {
      if (!isLetter[y * Columns + x]) continue;
      std::vector<int> around;
      bool alone = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          int k = (y + dy) * Columns + x + dx;
          if (!isLetter[k]) alone = false;
          if (picture.Pixels[k] == picture.Pixels[y * Columns + x]) alone = false;
          around.push_back(picture.Pixels[k]);
        }
      }
      if (!alone) continue;
      std::sort(around.begin(), around.end());
      cleaned[y * Columns + x] = static_cast<uint8_t>(around[4]);
    }
  }
  picture.Pixels = cleaned;

  // A glint: a little four-pointed star where the light catches the K and the O brightest.
  for (size_t which : {size_t{0}, scene.Letters.size() - 1}) {
    const Letter& letter = scene.Letters[which];
    int bestX = -1, bestY = -1, best = 256;
    for (int y = static_cast<int>(letter.Top); y < static_cast<int>(letter.Top + LetterHeight); ++y) {
      for (int x = 0; x < Columns; ++x) {
        if (isLetter[y * Columns + x] && picture.Pixels[y * Columns + x] < best) {
          best = picture.Pixels[y * Columns + x];
          bestX = x;
          bestY = y;
        }
      }
    }
    if (bestX < 0) continue;
    const int arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    picture.Pixels[bestY * Columns + bestX] = 32;
    for (const auto& arm : arms) {
      for (int step = 1; step <= 2; ++step) {
        int x = bestX + arm[0] * step, y = bestY + arm[1] * step;
        if (x < 0 || y < 0 || x >= Columns || y >= Rows || !isLetter[y * Columns + x]) break;
        uint8_t& pixel = picture.Pixels[y * Columns + x];
        pixel = std::min<uint8_t>(pixel, static_cast<uint8_t>(step == 1 ? 33 : 36));
      }
    }
  }
  return picture;
}

int NearestColour(const toolkit::ScenePalette& palette, int first, int last, double r, double g, double b) {
  int best = first;
  double bestError = 1e18;
  for (int i = first; i <= last; ++i) {
    double dr = palette[i][0] - r, dg = palette[i][1] - g, db = palette[i][2] - b;
    double error = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (error < bestError) {
      bestError = error;
      best = i;
    }
  }
  return best;
}

}  // namespace drawart
