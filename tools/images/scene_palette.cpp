/*
 * Reads a text palette into a table of 256 entries and flattens such a table into a byte list.
 * Lines may come in any order, since a flag for each entry catches duplicates as they are read and
 * gaps once the text has ended.
 */
#include "tools/images/scene_palette.h"

#include <sstream>

#include "formats/vga_colours.h"
#include "tools/common/diagnostics.h"

namespace images {

ScenePalette6 ReadScenePalette(const std::string& path) {
  std::istringstream text(toolkit::ReadFile(path));
  ScenePalette6 palette{};
  std::array<bool, 256> given{};
  std::string line;
  int lineNumber = 0;
  while (std::getline(text, line)) {
    ++lineNumber;
    // Counting '\r' as blank lets empty lines with Windows line ends pass. A '#' starts a comment
    // only as the line's first visible character.
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    int first = -1, last = -1, red = -1, green = -1, blue = -1;
    char dash = 0, colon = 0;
    std::istringstream fields(line.substr(start));
    fields >> first;
    // The dash must follow the number directly. In "3 -5: 0 0 0" the next character is a space, so
    // the dash is later read in the colon's place and refused.
    if (fields.peek() == '-') fields >> dash >> last;
    else last = first;
    fields >> colon >> red >> green >> blue;
    // A stream that has failed once stays failed, so this one test covers all the reads above.
    if (fields.fail() || colon != ':') {
      toolkit::Fail(path, lineNumber, 1, "expected \"N: r g b\" or \"A-B: r g b\"");
    }
    std::string rest;
    fields >> rest;
    if (!rest.empty()) toolkit::Fail(path, lineNumber, 1, "unexpected text after the colour");
    // With first at least 0 and not above last, and last at most 255, the loop below stays inside
    // both arrays.
    if (first < 0 || last > 255 || first > last) {
      toolkit::Fail(path, lineNumber, 1, "entry numbers must lie in 0..255, the first not above the last");
    }
    for (int component : {red, green, blue}) {
      if (component < 0 || component > 63) {
        toolkit::Fail(path, lineNumber, 1, "components must lie in 0..63");
      }
    }
    // "16-18: 10 10 10" gives entries 16, 17 and 18 the same colour; ranges that overlap fail at
    // the first shared entry.
    for (int i = first; i <= last; ++i) {
      if (given[i]) toolkit::Fail(path, lineNumber, 1, "entry " + std::to_string(i) + " given twice");
      given[i] = true;
      palette[i] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
    }
  }
  for (int i = 0; i < 256; ++i) {
    if (!given[i]) toolkit::Fail(path, "entry " + std::to_string(i) + " is missing");
  }
  return palette;
}

// Keeps the order of entries and components, so entry i starts at byte 3 * i.
std::vector<uint8_t> WidePalette(const ScenePalette6& palette) {
  std::vector<uint8_t> wide;
  wide.reserve(768);
  for (const auto& entry : palette) {
    for (uint8_t component : entry) wide.push_back(formats::WidenDacComponent(component));
  }
  return wide;
}

}  // namespace images
