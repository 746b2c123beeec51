/*
 * Draws the message panel and the seek bar as ARGB images, on a shared translucent panel colour
 * and with the same 8x16 glyphs. Write and Fill both go through Put, which does the clipping.
 * MessagePanel wraps its text first and sizes the image to the result; SeekBarImage has a fixed
 * height and paints in layers, later ones covering earlier ones.
 */
#include "host/sdl/on_screen_images.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/common/pictures/text_font.h"

namespace {

constexpr uint32_t Panel = 0xB0000000u, Ink = 0xFFFFFFFFu;
constexpr int Glyph = 8, Line = 16, Pad = 4;
constexpr int TrackTop = 4, TrackRows = 6, MarkTop = 2, MarkRows = 10, TextTop = SeekBarTextTop;

void Put(OverlayImage& image, int x, int y, uint32_t argb) {
  // Pixels outside the image are dropped, so callers may draw over an edge without checking.
  if (x >= 0 && y >= 0 && x < image.Width && y < image.Height) image.Argb[static_cast<size_t>(y) * image.Width + x] = argb;
}

void Fill(OverlayImage& image, int x, int y, int w, int h, uint32_t argb) {
  // A width or height of 0 or less draws nothing, which the seek bar relies on when no track is
  // left ahead of the position.
  for (int row = y; row < y + h; ++row)
    for (int column = x; column < x + w; ++column) Put(image, column, row, argb);
}

void Write(OverlayImage& image, int x, int y, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    for (int row = 0; row < Line; ++row)
      for (int column = 0; column < Glyph; ++column)
        if (TextFont[code][row] & (0x80 >> column)) Put(image, x + static_cast<int>(i) * Glyph + column, y + row, Ink);
  }
}

// Lines of at most `columns`, broken at spaces where a line has one, else within a word.
std::vector<std::string> Lines(const std::string& text, size_t columns, size_t most) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Text still left after `most` lines is dropped.
  while (at < text.size() && lines.size() < most) {
    if (text.size() - at <= columns) {
      lines.push_back(text.substr(at));
      break;
    }
    // The search includes the character just past the line, so words that fill it exactly stay
    // whole: "one two three" at 7 columns gives "one two" and "three".
    size_t cut = text.rfind(' ', at + columns);
    // A space at or before `at` would not move the text forward, so the word itself is cut:
    // "abcdefgh" at 5 columns gives "abcde" and "fgh".
    if (cut == std::string::npos || cut <= at) cut = at + columns;
    lines.push_back(text.substr(at, cut - at));
    at = cut;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

}  // namespace

// Whole steps only: heights up to 959 give 1, 960 gives 2.
int OnScreenScale(int pictureHeight) { return std::max(1, pictureHeight / 480); }

OverlayImage MessagePanel(const std::string& text, double opacity, int columns) {
  // At least one column, as Lines could not advance with none.
  const std::vector<std::string> lines = Lines(text, static_cast<size_t>(std::max(columns, 1)), 3);
  size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  OverlayImage image;
  image.Width = static_cast<int>(widest) * Glyph + 2 * Pad;
  image.Height = static_cast<int>(lines.size()) * Line + 2 * Pad;
  image.Argb.assign(static_cast<size_t>(image.Width) * image.Height, Panel);
  for (size_t i = 0; i < lines.size(); ++i) Write(image, Pad, Pad + static_cast<int>(i) * Line, lines[i]);
  const double kept = std::clamp(opacity, 0.0, 1.0);
  if (kept < 1)
    for (uint32_t& pixel : image.Argb) {
      // Only the alpha byte is scaled, and the clamp keeps it within 255: at opacity 0.5 the
      // panel's 176 becomes 88 and the ink's 255 becomes 128.
      const auto alpha = static_cast<uint32_t>(std::lround((pixel >> 24) * kept));
      pixel = (pixel & 0xFFFFFFu) | alpha << 24;
    }
  return image;
}

// Leaves 8 pixels free on either side: a width of 640 gives a track from 8, 624 wide.
BarTrack SeekBarTrack(int width) { return {Pad * 2, std::max(1, width - Pad * 4)}; }

OverlayImage SeekBarImage(const SeekBarView& bar, int width) {
  OverlayImage image;
  image.Width = std::max(width, 1);
  image.Height = SeekBarHeight;
  image.Argb.assign(static_cast<size_t>(image.Width) * image.Height, Panel);
  const BarTrack track = SeekBarTrack(image.Width);
  // Counted from the track's left end, so each use below adds track.Left.
  const int position = BarPixelOfFrame(bar.Position, bar.Length, track.Width);
  Fill(image, track.Left, TrackTop, position + 1, TrackRows, SeekBarPlayed);
  Fill(image, track.Left + position + 1, TrackTop, track.Width - position - 1, TrackRows, SeekBarAhead);
  for (uint32_t mark : bar.Marks)
    Fill(image, track.Left + BarPixelOfFrame(mark, bar.Length, track.Width), MarkTop, 1, MarkRows, SeekBarPageMark);
  // An EscAt of 0 means there is no such mark to draw.
  if (bar.EscAt != 0)
    Fill(image, track.Left + BarPixelOfFrame(bar.EscAt, bar.Length, track.Width) - 1, MarkTop, 2, MarkRows,
         SeekBarEscMark);
  // Painted after the marks so that they cannot hide it; three pixels wide around the position and
  // one row beyond the marks at top and bottom.
  Fill(image, track.Left + position - 1, MarkTop - 1, 3, MarkRows + 2, Ink);
  Write(image, track.Left, TextTop, bar.Time);
  const int placeX = track.Left + track.Width - static_cast<int>(bar.Place.size()) * Glyph;
  // The place is right-aligned and left out unless it starts more than two characters after the
  // time, so the two never overlap on a narrow bar.
  if (placeX > track.Left + static_cast<int>(bar.Time.size() + 2) * Glyph) Write(image, placeX, TextTop, bar.Place);
  return image;
}
