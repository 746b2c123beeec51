#include "tools/pixmaps/sheets.h"

#include <algorithm>

namespace pixmaps {

namespace {

// Entries 22-31 are used by no art, so the sheets borrow a few of them for their own marks.
constexpr uint8_t MarkAdvance = 22;  // the advance column, where the next glyph starts
constexpr uint8_t MarkBody = 23;     // the columns the pen moves over
constexpr uint8_t MarkGrid = 24;     // the gaps between cells
constexpr uint8_t PanelColour = 176;
constexpr uint8_t ShadowColour = 21;

std::vector<uint8_t> SheetPalette(const Palette& palette) {
  std::vector<uint8_t> rgb = toolkit::WidePalette(palette);
  auto set = [&](uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    rgb[3 * index] = r;
    rgb[3 * index + 1] = g;
    rgb[3 * index + 2] = b;
  };
  set(MarkAdvance, 235, 64, 52);
  set(MarkBody, 250, 205, 60);
  set(MarkGrid, 22, 22, 30);
  return rgb;
}

struct Canvas {
  int Width, Height;
  std::vector<uint8_t> Pixels;
  Canvas(int width, int height, uint8_t fill)
      : Width(width), Height(height), Pixels(static_cast<size_t>(width) * height, fill) {}
  void Put(int x, int y, uint8_t colour) {
    if (x >= 0 && x < Width && y >= 0 && y < Height) Pixels[static_cast<size_t>(y) * Width + x] = colour;
  }
  void Fill(int x, int y, int w, int h, uint8_t colour) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Put(x + i, y + j, colour);
  }
};

formats::IndexedImage Scaled(const Canvas& canvas, const Palette& palette, int scale) {
  formats::IndexedImage image;
  image.Width = canvas.Width * scale;
  image.Height = canvas.Height * scale;
  image.Palette = SheetPalette(palette);
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      image.Pixels[static_cast<size_t>(y) * image.Width + x] =
          canvas.Pixels[static_cast<size_t>(y / scale) * canvas.Width + x / scale];
  return image;
}

// Sets one line the way the page renderer does: each inked pixel, then its shadow four to
// the right and two down, glyph after glyph, so later ink covers earlier shadows.
void SetLine(Canvas& canvas, const Font& font, const std::string& text, int x, int y) {
  for (char ch : text) {
    int g = -1;
    for (int i = 0; i < GlyphCount; ++i)
      if (font.Metrics[i].Character == ch) g = i;
    if (g < 0) continue;
    for (int c = 0; c < GlyphColumns; ++c)
      for (int r = 0; r < GlyphRows; ++r) {
        uint8_t v = font.Cells[g][r][c];
        if (v == FontTransparent) continue;
        canvas.Put(x + c, y + r, v);
        canvas.Put(x + c + 4, y + r + 2, ShadowColour);
      }
    x += font.Metrics[g].Advance;
  }
}

int LineWidth(const Font& font, const std::string& text) {
  int width = 0;
  for (char ch : text)
    for (const GlyphMetrics& m : font.Metrics)
      if (m.Character == ch) width += m.Advance;
  return width;
}

}  // namespace

formats::IndexedImage FontSheet(const Font& font, const Palette& palette, int scale) {
  const int perRow = 10, pitchX = 14, pitchY = 14;
  const int gridRows = (GlyphCount + perRow - 1) / perRow;
  const std::vector<std::string> samples = {
      "KALMO PRESENTS ROVURUVA 1994",
      "THE QUICK BROWN FOX JUMPS",
      "OVER THE LAZY DOG.",
      "0123456789 AND 10% MORE!",
      "CALL THE SALT MINE (BBS)",
      "IT`S PAPERKITE: #1 @ $0 ;",
      "*A* + B - C = D? / \\ , \"",
  };
  int textWidth = 0;
  for (const std::string& s : samples) textWidth = std::max(textWidth, LineWidth(font, s) + 16);
  const int width = std::max(perRow * pitchX + 2, textWidth);
  const int gridHeight = gridRows * pitchY + 2;
  const int height = gridHeight + static_cast<int>(samples.size()) * 15 + 12;
  Canvas canvas(width, height, MarkGrid);
  for (int g = 0; g < GlyphCount; ++g) {
    const int x = 2 + (g % perRow) * pitchX, y = 2 + (g / perRow) * pitchY;
    canvas.Fill(x, y, pitchX - 2, pitchY - 2, PanelColour);
    for (int r = 0; r < GlyphRows; ++r)
      for (int c = 0; c < GlyphColumns; ++c)
        if (font.Cells[g][r][c] != FontTransparent) canvas.Put(x + c, y + r, font.Cells[g][r][c]);
    // Under the cell: the columns the pen passes, and the column the next glyph starts on.
    const int advance = font.Metrics[g].Advance;
    for (int c = 0; c < advance; ++c) canvas.Put(x + c, y + GlyphRows + 1, MarkBody);
    canvas.Put(x + advance, y + GlyphRows + 1, MarkAdvance);
  }
  canvas.Fill(0, gridHeight, width, height - gridHeight, PanelColour);
  for (size_t i = 0; i < samples.size(); ++i)
    SetLine(canvas, font, samples[i], 6, gridHeight + 6 + 15 * static_cast<int>(i));
  return Scaled(canvas, palette, scale);
}

formats::IndexedImage LogoSheet(const std::vector<LogoFrame>& frames, const Palette& palette,
                                int scale) {
  const int gap = 4;
  const int count = static_cast<int>(frames.size());
  Canvas canvas(gap + count * (LogoWidth + gap), gap + 2 * (LogoHeight + gap), MarkGrid);
  for (int f = 0; f < count; ++f) {
    const int x0 = gap + f * (LogoWidth + gap);
    for (int y = 0; y < LogoHeight; ++y)
      for (int x = 0; x < LogoWidth; ++x) {
        const uint8_t v = frames[f][y][x];
        canvas.Put(x0 + x, gap + y, v);
        // After the closing fade only 2-15 keep their colour; the rest shows black (0).
        canvas.Put(x0 + x, 2 * gap + LogoHeight + y, v >= 2 && v <= 15 ? v : 0);
      }
  }
  return Scaled(canvas, palette, scale);
}

}  // namespace pixmaps
