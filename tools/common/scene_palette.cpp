/*
 * Reads the palette source line by line into 256 entries, and widens them to the bytes of a PNG
 * palette. Since the entries must come in order, one counter, next, is enough to find gaps, and
 * the line kept for each entry serves to report repeats. Any damage ends the tool, so a palette
 * that is returned is complete.
 */
#include "tools/common/scene_palette.h"

#include "formats/vga_colours.h"
#include "tools/common/diagnostics.h"
#include "tools/common/line_scanner.h"

namespace toolkit {

ScenePalette ReadScenePalette(const std::string& path) {
  const std::string text = ReadFile(path);
  ScenePalette palette{};
  std::array<int, 256> givenAt{};  // the line that gave each entry, 0 while not given
  int next = 0;                    // the lowest entry not given yet
  for (const SourceLine& line : SplitLines(text)) {
    if (BlankLine(line.Text) || line.Text[0] == '#') continue;
    LineScanner scan{path, line};
    // Kept so that a fault found after the cursor has moved on is still reported at the entry
    // number.
    size_t firstAt = (scan.SkipSpaces(), scan.Pos);
    long first = scan.Number(10, "a palette entry number");
    long last = first;
    scan.SkipSpaces();
    if (scan.Pos < line.Text.size() && line.Text[scan.Pos] == '-') {
      ++scan.Pos;
      last = scan.Number(10, "the last entry of the range");
    }
    // This must come before the loops below, which use the range to index 256 entries.
    if (last > 255 || first > last) {
      scan.Pos = firstAt;
      scan.FailHere("entries run from 0 to 255, a range from low to high");
    }
    // Repeats are looked for before gaps. Every entry below next has been given, so once this
    // passes, first can differ from next only by being higher: with next 5 and first 9, entries
    // 5-8 are missing.
    for (long e = first; e <= last; ++e)
      if (givenAt[e] != 0) {
        scan.Pos = firstAt;
        scan.FailHere("entry " + std::to_string(e) + " is given twice (first on line " +
                      std::to_string(givenAt[e]) + ")");
      }
    if (first != next) {
      scan.Pos = firstAt;
      scan.FailHere(first - 1 == next ? "entry " + std::to_string(next) + " is missing"
                                      : "entries " + std::to_string(next) + "-" +
                                            std::to_string(first - 1) + " are missing");
    }
    scan.Expect(':', "':' after the entry number");
    std::array<uint8_t, 3> colour{};
    static const char* const names[3] = {"a red value", "a green value", "a blue value"};
    for (int i = 0; i < 3; ++i) {
      size_t valueAt = (scan.SkipSpaces(), scan.Pos);
      long value = scan.Number(10, names[i]);
      if (value > 63) {
        scan.Pos = valueAt;
        scan.FailHere("a component is 6 bits, 0 to 63, not " + std::to_string(value));
      }
      colour[i] = static_cast<uint8_t>(value);
    }
    if (!scan.AtEnd()) scan.FailHere("unexpected text after the blue value");
    for (long e = first; e <= last; ++e) {
      palette[e] = colour;
      givenAt[e] = line.Number;
    }
    next = static_cast<int>(last) + 1;
  }
  // Entries missing at the end have no later line to reveal them, so they are reported just past
  // the text: a file that stops after 199 lacks 200-255.
  if (next != 256)
    Fail(path, EndLine(text), 1,
                  next == 255 ? "entry 255 is missing"
                              : "entries " + std::to_string(next) + "-255 are missing");
  return palette;
}

std::vector<uint8_t> WidePalette(const ScenePalette& palette) {
  std::vector<uint8_t> wide;
  // 256 entries of 3 components.
  wide.reserve(768);
  for (const auto& entry : palette)
    for (uint8_t component : entry) wide.push_back(formats::WidenDacComponent(component));
  return wide;
}

}  // namespace toolkit
