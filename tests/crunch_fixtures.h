// What the tests of the credits' stream share: byte strings, 1-based cells, screens made
// from a few cells, and a stream decoded into a screen of its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tools/crunch/crunch_encoder.h"
#include "video/uncrunch.h"

namespace crunch_fixtures {

using Bytes = std::vector<uint8_t>;

inline int CellAt(int row, int column) { return 80 * (row - 1) + (column - 1); }  // 1-based

inline Bytes Repeat(uint8_t byte, int count) { return Bytes(static_cast<size_t>(count), byte); }
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct ScreenCell {
  int Row, Column;  // 1-based
  uint8_t Character, Attribute;
};

inline crunch::Screen MakeScreen(const std::vector<ScreenCell>& cells) {
  crunch::Screen screen = crunch::BlankScreen();
  for (const ScreenCell& c : cells) {
    screen[2 * CellAt(c.Row, c.Column)] = c.Character;
    screen[2 * CellAt(c.Row, c.Column) + 1] = c.Attribute;
  }
  return screen;
}

inline crunch::Screen Decode(const Bytes& stream) {
  crunch::Screen screen = crunch::BlankScreen();
  UncrunchInto(stream.data(), screen.data(), static_cast<uint16_t>(stream.size()),
               screen.data() + screen.size());
  return screen;
}

}  // namespace crunch_fixtures
