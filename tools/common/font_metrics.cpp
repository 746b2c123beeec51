/*
 * Turns the font's alphabet text into a glyph table and looks characters up in it. Each line
 * passes through one scanner from left to right, and the first broken rule ends the run through
 * Fail, so a returned table is always complete.
 */
#include "tools/common/font_metrics.h"

#include "tools/common/diagnostics.h"
#include "tools/common/line_scanner.h"

namespace toolkit {

int FontMetrics::GlyphOf(char c) const {
  for (int g = 0; g < FontGlyphCount; ++g)
    if (Glyphs[g].Character == c) return g + 1;
  return 0;
}

FontMetrics ReadFontMetrics(const std::string& path, const std::string& text) {
  FontMetrics font;
  int next = 1;
  for (const SourceLine& line : SplitLines(text)) {
    // The blank test comes first because an empty line has no character 0 to look at.
    if (BlankLine(line.Text) || line.Text[0] == '#') continue;
    LineScanner scan{path, line};
    // Kept so that a wrong value is reported at its first digit, not after it.
    size_t numberAt = (scan.SkipSpaces(), scan.Pos);
    long number = scan.Number(10, "a glyph number");
    if (number != next) {
      scan.Pos = numberAt;
      scan.FailHere("expected glyph " + std::to_string(next) + ", found " + std::to_string(number));
    }
    // Guards the write below: a line correctly numbered 58 would land past the array.
    if (next > FontGlyphCount) scan.FailHere("more than 57 glyphs");
    size_t codeAt = (scan.SkipSpaces(), scan.Pos);
    long code = scan.Number(16, "a character code in hexadecimal");
    if (code < 0x20 || code > 0x7E) {
      scan.Pos = codeAt;
      scan.FailHere("the character code must be a printable ASCII character (20 to 7E)");
    }
    // Unfilled entries hold character 0, which the range check above keeps from matching.
    if (int earlier = font.GlyphOf(static_cast<char>(code)); earlier != 0) {
      scan.Pos = codeAt;
      scan.FailHere("the character is already glyph " + std::to_string(earlier));
    }
    size_t advanceAt = (scan.SkipSpaces(), scan.Pos);
    long advance = scan.Number(10, "an advance");
    if (advance > FontMaxAdvance) {
      scan.Pos = advanceAt;
      scan.FailHere("an advance must lie within the 10-column cell (0 to 9)");
    }
    if (!scan.AtEnd()) scan.FailHere("unexpected text after the advance");
    font.Glyphs[next - 1] = {static_cast<char>(code), static_cast<int>(advance)};
    ++next;
  }
  // After a full table next is 58; stopping after glyph 40 leaves 41 and reports 40.
  if (next <= FontGlyphCount)
    Fail(path, EndLine(text), 1, "the file ends after " + std::to_string(next - 1) + " of 57 glyphs");
  return font;
}

}  // namespace toolkit
