/*
 * Reads the font's and the logo's pixel text into arrays, one line at a time. Both readers work
 * the same way: a row counter at its full count means the next line must be a header, and a lower
 * count means the line is a pixel row of the glyph or frame just opened. The font reader only
 * fills in cells: the caller must have loaded the metrics into the same Font first, since
 * characters and advances are checked against them. The logo reader needs nothing beforehand,
 * returns its frames, and also checks where each finished drawing lies.
 */
#include "tools/pixmaps/sources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "tools/common/diagnostics.h"
#include "tools/common/line_scanner.h"

namespace pixmaps {

using toolkit::BlankLine;
using toolkit::EndLine;
using toolkit::LineScanner;
using toolkit::SourceLine;
using toolkit::SplitLines;


// ---------------------------------------------------------------------------------------------
// font.txt: "glyph N 'C'" and 9 rows of '.', 'o', '#' (see the file's header).

void ReadFontPixels(const std::string& path, const std::string& text, Font& font) {
  // Doubles as the index of the glyph being read, so the rows under "glyph 1" go to Cells[0].
  int glyph = 0;  // glyphs completed
  // Starts full, as if a glyph had just ended, so the first line that counts has to be a header.
  int row = GlyphRows;
  for (const SourceLine& line : SplitLines(text)) {
    const std::string& s = line.Text;
    // Skipped inside a glyph too, so a blank line never counts as one of the nine rows.
    if (s.empty() || s[0] == ';') continue;
    if (row == GlyphRows) {
      const std::string prefix = "glyph ";
      if (s.compare(0, prefix.size(), prefix) != 0)
        toolkit::Fail(path, line.Number, 1, "expected a glyph header \"glyph N 'C'\"");
      if (glyph == GlyphCount) toolkit::Fail(path, line.Number, 1, "more than 57 glyphs");
      LineScanner scan{path, line, prefix.size()};
      // Taken before the digits are read, so a wrong number is reported where it starts and not
      // behind it.
      size_t numberAt = (scan.SkipSpaces(), scan.Pos);
      long number = scan.Number(10, "a glyph number");
      if (number != glyph + 1) {
        scan.Pos = numberAt;
        scan.FailHere("expected glyph " + std::to_string(glyph + 1) + ", found " +
                      std::to_string(number));
      }
      scan.SkipSpaces();
      size_t quoteAt = scan.Pos;
      // The length test comes first and keeps both index reads inside the line. It also rejects
      // trailing spaces, while a quote between quotes still passes as a character.
      if (quoteAt + 3 != s.size() || s[quoteAt] != '\'' || s[quoteAt + 2] != '\'')
        scan.FailHere("expected the glyph's character between single quotes to end the line");
      char character = s[quoteAt + 1];
      char listed = font.Metrics[glyph].Character;
      if (character != listed) {
        scan.Pos = quoteAt + 1;
        scan.FailHere(std::string("glyph ") + std::to_string(number) + " is '" + listed +
                      "' in the font metrics, not '" + character + "'");
      }
      row = 0;
      continue;
    }
    const int width = glyph == GlyphCount - 1 ? LastGlyphColumns : GlyphColumns;
    const int advance = font.Metrics[glyph].Advance;
    // Stops at the glyph's width, so a bad character inside the row is reported before a wrong row
    // length.
    for (int c = 0; c < static_cast<int>(s.size()) && c < width; ++c) {
      uint8_t colour;
      switch (s[c]) {
        case '.': colour = FontTransparent; break;
        case 'o': colour = FontOutline; break;
        case '#': colour = FontFill; break;
        default:
          toolkit::Fail(path, line.Number, c + 1,
                        std::string("'") + s[c] + "' is not a font pixel (use '.', 'o' or '#')");
      }
      // The column equal to the advance may still be inked: with an advance of 6, columns 0 to 6
      // are accepted and 7 fails.
      if (colour != FontTransparent && c > advance)
        toolkit::Fail(path, line.Number, c + 1,
                      "glyph " + std::to_string(glyph + 1) + " is inked in column " +
                          std::to_string(c) + ", beyond its advance " + std::to_string(advance));
      font.Cells[glyph][row][c] = colour;
    }
    // The column reported is the first missing or first surplus one: at width 10, a row of 7 gives
    // column 8 and a row of 12 gives column 11.
    if (static_cast<int>(s.size()) != width)
      toolkit::Fail(path, line.Number, std::min(static_cast<int>(s.size()), width) + 1,
                    "glyph " + std::to_string(glyph + 1) + " rows must be " +
                        std::to_string(width) + " pixels wide, this one has " +
                        std::to_string(s.size()));
    // Does work only for the last glyph, whose rows end at 8. Cells start out as 0, which is not
    // the transparent colour 6.
    for (int c = width; c < GlyphColumns; ++c) font.Cells[glyph][row][c] = FontTransparent;
    if (++row == GlyphRows) ++glyph;
  }
  // Tested before the glyph count so that a cut-off glyph is named. An empty text passes here and
  // fails below with 0 glyphs.
  if (row != GlyphRows)
    toolkit::Fail(path, EndLine(text), 1,
                  "the file ends inside glyph " + std::to_string(glyph + 1) + " after " +
                      std::to_string(row) + " of 9 rows");
  if (glyph != GlyphCount)
    toolkit::Fail(path, EndLine(text), 1,
                  "the file ends after " + std::to_string(glyph) + " of 57 glyphs");
}

// ---------------------------------------------------------------------------------------------
// logo.txt: "frame N" and 21 rows of 33 colour characters.

int LogoColourOf(char c) {
  if (c == '.') return LogoBackground;
  if (c >= '2' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'e') return 10 + (c - 'a');
  // The letter f is left out, so colour 15 cannot be written: e gives 14 and g gives 16.
  if (c >= 'g' && c <= 'i') return 16 + (c - 'g');
  return -1;
}

// Inverse of LogoColourOf; the two ranges must change together. Colours without a character, such
// as 0, 15 or 19, give '?', which LogoColourOf rejects.
char LogoCharOf(uint8_t colour) {
  if (colour == LogoBackground) return '.';
  if (colour >= 2 && colour <= 9) return static_cast<char>('0' + colour);
  if (colour >= 10 && colour <= 14) return static_cast<char>('a' + colour - 10);
  if (colour >= 16 && colour <= 18) return static_cast<char>('g' + colour - 16);
  return '?';
}

std::vector<LogoFrame> ReadLogo(const std::string& path, const std::string& text) {
  std::vector<LogoFrame> frames;
  int row = LogoHeight;
  int headerLine = 0;
  // Finds the smallest box around the drawn pixels of frame f and compares it with EmblemBoxes.
  // Failures point at the frame's header line, as no single row is to blame.
  auto checkExtents = [&](int f) {
    const LogoFrame& frame = frames[f];
    // Inverted limits, so the first drawn pixel sets all four; right still at -1 afterwards means
    // nothing was drawn.
    int left = LogoWidth, right = -1, top = LogoHeight, bottom = -1;
    for (int y = 0; y < LogoHeight; ++y)
      for (int x = 0; x < LogoWidth; ++x)
        if (frame[y][x] != LogoBackground) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    const EmblemBox& want = EmblemBoxes[f];
    auto box = [](int l, int r, int t, int b) {
      return "columns " + std::to_string(l) + "-" + std::to_string(r) + ", rows " +
             std::to_string(t) + "-" + std::to_string(b);
    };
    if (want.Empty) {
      if (right >= 0)
        toolkit::Fail(path, headerLine, 1,
                      "frame " + std::to_string(f) + " must be all background, but its " +
                          box(left, right, top, bottom) + " are drawn");
      return;
    }
    if (right < 0)
      toolkit::Fail(path, headerLine, 1, "frame " + std::to_string(f) + " has no emblem");
    // An emblem that is too small fails just like one that spills over.
    if (left != want.Left || right != want.Right || top != want.Top || bottom != want.Bottom)
      toolkit::Fail(path, headerLine, 1,
                    "frame " + std::to_string(f) + " has its emblem in " +
                        box(left, right, top, bottom) + "; it must fill exactly " +
                        box(want.Left, want.Right, want.Top, want.Bottom));
  };
  for (const SourceLine& line : SplitLines(text)) {
    const std::string& s = line.Text;
    if (s.empty() || s[0] == ';') continue;
    if (row == LogoHeight) {
      // Frames count from 0, unlike the glyphs, and the whole line must match, so even a trailing
      // space fails.
      const std::string header = "frame " + std::to_string(frames.size());
      if (frames.size() == LogoFrames)
        toolkit::Fail(path, line.Number, 1, "more than 5 frames");
      if (s != header) toolkit::Fail(path, line.Number, 1, "expected \"" + header + "\"");
      frames.emplace_back();
      headerLine = line.Number;
      row = 0;
      continue;
    }
    LogoFrame& frame = frames.back();
    for (int x = 0; x < static_cast<int>(s.size()) && x < LogoWidth; ++x) {
      int colour = LogoColourOf(s[x]);
      if (colour < 0)
        toolkit::Fail(path, line.Number, x + 1,
                      std::string("'") + s[x] +
                          "' is not a logo colour (use '.' for 1, 2-9, a-e for 10-14, "
                          "g-i for 16-18)");
      frame[row][x] = static_cast<uint8_t>(colour);
    }
    if (static_cast<int>(s.size()) != LogoWidth)
      toolkit::Fail(path, line.Number, std::min(static_cast<int>(s.size()), LogoWidth) + 1,
                    "logo rows must be 33 pixels wide, this one has " + std::to_string(s.size()));
    // Checked as soon as row 21 is in, while headerLine still belongs to this frame.
    if (++row == LogoHeight) checkExtents(static_cast<int>(frames.size()) - 1);
  }
  // A partial row count implies a header was read, so size() - 1 cannot wrap around here.
  if (row != LogoHeight)
    toolkit::Fail(path, EndLine(text), 1,
                  "the file ends inside frame " + std::to_string(frames.size() - 1) + " after " +
                      std::to_string(row) + " of 21 rows");
  if (frames.size() != LogoFrames)
    toolkit::Fail(path, EndLine(text), 1,
                  "the file ends after " + std::to_string(frames.size()) + " of 5 frames");
  return frames;
}

}  // namespace pixmaps
