// The song as the tracker source describes it: header values, the order list and the
// patterns, each a grid of 64 rows by the song's channels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gdm {

constexpr int RowsPerPattern = 64;

struct Cell {
  uint8_t Note = 0;        // GDM note byte (octave << 4 | semitone + 1), 0 for none
  uint8_t Sample = 0;      // counted from 1, 0 for none
  int16_t Volume = -1;     // 0..64, or -1 for none
  uint8_t Effect = 0;      // GDM effect number, 0 for none
  uint8_t Parameter = 0;
};

struct Pattern {
  std::vector<Cell> Cells;  // RowsPerPattern * channel count, row-major
};

struct Song {
  std::string Title;
  std::string Musician;
  int Channels = 0;
  int Speed = 0;
  int Bpm = 0;
  std::vector<uint8_t> Orders;
  std::vector<Pattern> Patterns;
};

// Reads the tracker source; a damaged source stops the tool at the place it names.
Song ReadSong(const std::string& path, const std::string& text, int sampleCount);

}  // namespace gdm
