/*
 * Turns the cells of text memory into coloured terminal lines. FormatTextScreen first measures the
 * rows, then writes those between the first and last visible ones, and DumpTextScreen sends the
 * result to a stream.
 */
#include "host/sdl/terminal_dump.h"

#include "formats/cp437.h"
#include "pc/pc.h"

namespace {

// The VGA counts its colours blue, green, red; ANSI counts red, green, blue.
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool BlankCell(const uint8_t* cell) {
  uint8_t code = cell[0];
  // The mask 0x70 takes the background alone, so a blinking space on black is still blank.
  return (code == 0x00 || code == 0x20 || code == 0xFF) && (cell[1] & 0x70) == 0;
}

void AppendSgr(std::string& out, uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  // The leading 0 clears the cell before's blink, which nothing else here turns off. Attribute 1Eh
  // gives "0;93;44": foreground 14 is 90 + 3, background 1 is 40 + 4.
  out += "\x1b[0;";
  if (attribute & 0x80) out += "5;";
  out += std::to_string(foreground < 8 ? 30 + AnsiColour[foreground]
                                       : 90 + AnsiColour[foreground - 8]);
  out += ';';
  out += std::to_string(40 + AnsiColour[background]);
  out += 'm';
}

}  // namespace

std::string FormatTextScreen(const uint8_t* textMemory) {
  int length[pc::TextRows];
  int first = -1, last = -1;
  for (int row = 0; row < pc::TextRows; ++row) {
    const uint8_t* cells = textMemory + row * pc::TextColumns * 2;
    length[row] = 0;
    for (int column = 0; column < pc::TextColumns; ++column)
      if (!BlankCell(cells + column * 2)) length[row] = column + 1;
    if (length[row] > 0) {
      if (first < 0) first = row;
      last = row;
    }
  }
  std::string out;
  if (first < 0) return out;
  for (int row = first; row <= last; ++row) {
    const uint8_t* cells = textMemory + row * pc::TextColumns * 2;
    // No attribute byte equals -1, so a row's first cell always writes its colours, which the
    // reset ending the row before had cleared.
    int current = -1;
    for (int column = 0; column < length[row]; ++column) {
      const uint8_t* cell = cells + column * 2;
      if (cell[1] != current) {
        current = cell[1];
        AppendSgr(out, cell[1]);
      }
      char utf8[4];
      out.append(utf8, formats::EncodeUtf8(formats::Cp437ToUnicode[cell[0]], utf8));
    }
    if (length[row] > 0) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

void DumpTextScreen(const uint8_t* textMemory, std::FILE* out) {
  std::string text = FormatTextScreen(textMemory);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

