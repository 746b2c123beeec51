/*
 * Parses the two kinds of icon text line by line, splitting each line into words that remember
 * their column so that an error can point at the exact spot. The colour table has to be read
 * first, because a drawing's colour characters are looked up in it at once and the finished
 * drawing carries the colours themselves. A drawing is read in two stages that share one line
 * index: size and shapes as words, then the pixel rows as raw text. Code after a failed check
 * relies on toolkit::Fail not returning.
 */
#include "tools/icons/icon_source.h"

#include <algorithm>
#include <cstdlib>

#include "tools/common/diagnostics.h"
#include "tools/common/line_scanner.h"

namespace icons {

namespace {

using toolkit::SourceLine;

struct Word {
  std::string Text;
  int Column;  // from 1
};

// The line's words, up to a ';' that starts a comment.
std::vector<Word> Words(const std::string& line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // Tested only where a word begins, so a ';' inside a word belongs to it, and no colour can be
    // named ';'.
    if (line[i] == ';') break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return words;
}

// Returns -1 for a character that is no hex digit, which the caller tests before it combines two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The whole word must be a number, so "12px" fails at the 'p' where strtod stops. The range test
// is written as a negation so that "nan", which strtod accepts, fails too: every comparison with
// it is false.
double NumberOf(const std::string& path, int line, const Word& word, const char* what) {
  char* end = nullptr;
  const double value = std::strtod(word.Text.c_str(), &end);
  if (word.Text.empty() || *end != '\0' || !(value >= -4096 && value <= 4096))
    toolkit::Fail(path, line, word.Column, std::string("expected ") + what + ", found \"" + word.Text + "\"");
  return value;
}

}  // namespace

Colours ReadColours(const std::string& path, const std::string& text) {
  Colours colours;
  for (const SourceLine& line : toolkit::SplitLines(text)) {
    const std::vector<Word> words = Words(line.Text);
    if (words.empty()) continue;
    // '.' is kept free because it marks a pixel that the pixel rows leave as the shapes painted
    // it.
    if (words[0].Text.size() != 1 || words[0].Text[0] == '.')
      toolkit::Fail(path, line.Number, words[0].Column,
                    "a colour is named by one character other than '.'");
    const char name = words[0].Text[0];
    if (colours.count(name))
      toolkit::Fail(path, line.Number, words[0].Column, std::string("'") + name + "' is named twice");
    if (words.size() < 2 || words.size() > 3)
      toolkit::Fail(path, line.Number, words[0].Column,
                    "expected a character, #rrggbb and an optional opacity (0 to 255)");
    const std::string& hex = words[1].Text;
    Colour colour;
    uint8_t* parts[3] = {&colour.Red, &colour.Green, &colour.Blue};
    // The length is checked before any digit is read, so the indexes 1 to 6 below exist. "#1a2b3c"
    // gives 1 * 16 + 10 = 26 for red.
    bool good = hex.size() == 7 && hex[0] == '#';
    for (int i = 0; good && i < 3; ++i) {
      const int high = HexDigit(hex[1 + 2 * i]), low = HexDigit(hex[2 + 2 * i]);
      good = high >= 0 && low >= 0;
      if (good) *parts[i] = static_cast<uint8_t>(high * 16 + low);
    }
    if (!good) toolkit::Fail(path, line.Number, words[1].Column, "expected the colour as #rrggbb");
    // Without a third word the colour keeps its default opacity of 255.
    if (words.size() == 3) {
      const double alpha = NumberOf(path, line.Number, words[2], "an opacity");
      // Comparing with the truncated value rejects fractions: 127.5 becomes 127 and differs.
      if (alpha < 0 || alpha > 255 || alpha != static_cast<int>(alpha))
        toolkit::Fail(path, line.Number, words[2].Column, "an opacity is a whole number from 0 to 255");
      colour.Alpha = static_cast<uint8_t>(alpha);
    }
    colours[name] = colour;
  }
  if (colours.empty()) toolkit::Fail(path, toolkit::EndLine(text), 1, "no colours");
  return colours;
}

IconDrawing ReadDrawing(const std::string& path, const std::string& text, const Colours& colours) {
  IconDrawing drawing;
  const std::vector<SourceLine> lines = toolkit::SplitLines(text);
  // Fails at the given place for an unknown name, so callers always get a colour from the table.
  auto colourOf = [&](int line, int column, char name) {
    auto found = colours.find(name);
    if (found == colours.end())
      toolkit::Fail(path, line, column, std::string("'") + name + "' is not in the colour table");
    return found->second;
  };
  // Both loops below advance this index; the second carries on where the first stopped.
  size_t i = 0;
  bool pixels = false;
  for (; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    const std::vector<Word> words = Words(line.Text);
    if (words.empty()) continue;
    const std::string& verb = words[0].Text;
    // A size of 0 means that none has been read yet, which works because the smallest one accepted
    // is 16.
    if (drawing.Size == 0 && verb != "size")
      toolkit::Fail(path, line.Number, words[0].Column, "the drawing starts with \"size N\"");
    if (verb == "size") {
      if (drawing.Size != 0) toolkit::Fail(path, line.Number, words[0].Column, "a second \"size\"");
      if (words.size() != 2) toolkit::Fail(path, line.Number, words[0].Column, "expected \"size N\"");
      const double size = NumberOf(path, line.Number, words[1], "the icon's size in pixels");
      if (size < 16 || size > 512 || size != static_cast<int>(size))
        toolkit::Fail(path, line.Number, words[1].Column, "the size is a whole number from 16 to 512");
      drawing.Size = static_cast<int>(size);
      continue;
    }
    if (verb == "pixels") {
      if (words.size() != 1) toolkit::Fail(path, line.Number, words[1].Column, "\"pixels\" stands alone");
      pixels = true;
      // The break skips the loop's own increment, so the index is moved past the "pixels" line
      // here; otherwise that line would be taken for the first row.
      ++i;
      break;
    }
    Shape shape;
    size_t count = 0;
    if (verb == "box") {
      shape.Kind = ShapeKind::Box;
      count = 5;
    } else if (verb == "disc") {
      shape.Kind = ShapeKind::Disc;
      count = 3;
    } else if (verb == "glow") {
      shape.Kind = ShapeKind::Glow;
      count = 3;
    } else if (verb == "ring") {
      shape.Kind = ShapeKind::Ring;
      count = 4;
    } else {
      toolkit::Fail(path, line.Number, words[0].Column,
                    "\"" + verb + "\" is not a shape (box, disc, ring, glow) nor \"pixels\"");
    }
    // The verb, its numbers and the colour: a box has 1 + 5 + 1 = 7 words. Passing this test makes
    // the indexes up to count + 1 below valid.
    if (words.size() != count + 2)
      toolkit::Fail(path, line.Number, words[0].Column,
                    verb + " takes " + std::to_string(count) + " numbers and a colour");
    // Shapes with fewer than five numbers leave the rest at 0.
    for (size_t n = 0; n < count; ++n)
      shape.Numbers[n] = NumberOf(path, line.Number, words[1 + n], "a number");
    const Word& paint = words[count + 1];
    if (paint.Text.size() != 1)
      toolkit::Fail(path, line.Number, paint.Column, "a colour is one character of the colour table");
    shape.Paint = colourOf(line.Number, paint.Column, paint.Text[0]);
    drawing.Shapes.push_back(shape);
  }
  // Reached with size 0 only when the text holds nothing but blank lines and comments.
  if (drawing.Size == 0) toolkit::Fail(path, toolkit::EndLine(text), 1, "no \"size N\"");
  // After "pixels": the rows, then nothing but blank lines and comments.
  for (; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    const std::string& s = line.Text;
    // Once all rows are in, a line is judged by its words again, so blank lines are allowed here
    // but not between the rows, where they fail the width test.
    if (static_cast<int>(drawing.PixelRows.size()) == drawing.Size) {
      if (!Words(s).empty()) toolkit::Fail(path, line.Number, 1, "text after the last pixel row");
      continue;
    }
    if (!s.empty() && s[0] == ';') continue;
    // The error points at the first missing or surplus character: with size 16, a row of 14 is
    // reported at column 15 and one of 20 at column 17.
    if (static_cast<int>(s.size()) != drawing.Size)
      toolkit::Fail(path, line.Number, std::min(static_cast<int>(s.size()), drawing.Size) + 1,
                    "pixel rows are " + std::to_string(drawing.Size) + " characters wide, this one has " +
                        std::to_string(s.size()));
    for (size_t x = 0; x < s.size(); ++x) {
      // A '.' still adds a clear entry, so that the colour of pixel (x, y) stays at index y * Size
      // + x.
      Colour colour{0, 0, 0, 0};
      if (s[x] != '.') colour = colourOf(line.Number, static_cast<int>(x) + 1, s[x]);
      drawing.PixelColours.push_back(colour);
    }
    drawing.PixelRows.push_back(s);
  }
  // A drawing without "pixels" may have no rows at all; one with it must have all of them.
  if (pixels && static_cast<int>(drawing.PixelRows.size()) != drawing.Size)
    toolkit::Fail(path, toolkit::EndLine(text), 1,
                  "the file ends after " + std::to_string(drawing.PixelRows.size()) + " of " +
                      std::to_string(drawing.Size) + " pixel rows");
  return drawing;
}

}  // namespace icons
