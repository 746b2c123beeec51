// The VGA: graphics and text memory, the DAC behind its three ports, the BIOS mode set with
// each mode's standard palette, the text cursor and teletype output.
#include <cstring>

#include "formats/vga_colours.h"
#include "pc/machine_state.h"

namespace pc {

uint8_t GraphicsMemory[GraphicsSegmentBytes];
uint8_t TextMemory[TextBytes];

namespace {

uint8_t CurrentMode = TextMode;
uint8_t Dac[256][3];
uint32_t DacVersion = 0;
uint8_t DacWriteIndex = 0, DacWriteComponent = 0;
uint8_t DacReadIndex = 0, DacReadComponent = 0;
uint8_t CursorColumn = 0, CursorRow = 0;

// EGA colour i of 64: bits 0-2 add 42 to blue, green, red; bits 3-5 add 21.
void SetEgaColour(int entry, int i) {
  Dac[entry][0] = static_cast<uint8_t>((i & 4 ? 42 : 0) + (i & 32 ? 21 : 0));
  Dac[entry][1] = static_cast<uint8_t>((i & 2 ? 42 : 0) + (i & 16 ? 21 : 0));
  Dac[entry][2] = static_cast<uint8_t>((i & 1 ? 42 : 0) + (i & 8 ? 21 : 0));
}

// Mode 3 loads the whole EGA colour set into DAC entries 0..63.
void LoadTextPalette() {
  std::memset(Dac, 0, sizeof Dac);
  for (int i = 0; i < 64; ++i) SetEgaColour(i, i);
}

// Mode 13h's standard palette: the sixteen text colours, a grey ramp, then hue wheels at
// three intensities and three saturations, and black at the top.
void LoadGraphicsPalette() {
  std::memset(Dac, 0, sizeof Dac);
  for (int i = 0; i < 16; ++i) SetEgaColour(i, formats::TextColourDacEntry[i]);
  static const uint8_t Greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) Dac[16 + i][0] = Dac[16 + i][1] = Dac[16 + i][2] = Greys[i];
  static const uint8_t Levels[3][2] = {{0, 63}, {31, 63}, {45, 63}};  // low, high per saturation
  static const uint8_t Scale[3] = {63, 28, 16};                     // intensity
  int entry = 32;
  for (int intensity = 0; intensity < 3; ++intensity) {
    for (int saturation = 0; saturation < 3; ++saturation) {
      const int lo = Levels[saturation][0] * Scale[intensity] / 63;
      const int hi = Levels[saturation][1] * Scale[intensity] / 63;
      for (int hue = 0; hue < 24; ++hue) {
        // Six segments of four steps around the colour wheel.
        const int segment = hue / 4, step = hue % 4;
        const int rising = lo + (hi - lo) * step / 4, falling = hi - (hi - lo) * step / 4;
        int r = hi, g = lo, b = lo;
        switch (segment) {
          case 0: r = hi; g = lo; b = rising; break;
          case 1: r = falling; g = lo; b = hi; break;
          case 2: r = lo; g = rising; b = hi; break;
          case 3: r = lo; g = hi; b = falling; break;
          case 4: r = rising; g = hi; b = lo; break;
          default: r = hi; g = falling; b = lo; break;
        }
        if (entry < 248) {
          Dac[entry][0] = static_cast<uint8_t>(r);
          Dac[entry][1] = static_cast<uint8_t>(g);
          Dac[entry][2] = static_cast<uint8_t>(b);
        }
        ++entry;
      }
    }
  }
}

void ClearTextScreen() {
  for (int cell = 0; cell < TextColumns * TextRows; ++cell) {
    TextMemory[2 * cell] = ' ';
    TextMemory[2 * cell + 1] = 0x07;
  }
}

void ScrollTextUp() {
  std::memmove(TextMemory, TextMemory + 2 * TextColumns, 2 * TextColumns * (TextRows - 1));
  for (int column = 0; column < TextColumns; ++column) {
    TextMemory[2 * (TextColumns * (TextRows - 1) + column)] = ' ';
    TextMemory[2 * (TextColumns * (TextRows - 1) + column) + 1] = 0x07;
  }
}

}  // namespace

void ResetDisplay() {
  std::memset(GraphicsMemory, 0, sizeof GraphicsMemory);
  DacWriteIndex = DacWriteComponent = DacReadIndex = DacReadComponent = 0;
  SetVideoMode(TextMode);
}

void SetVideoMode(uint8_t mode) {
  CurrentMode = mode;
  if (mode == GraphicsMode) {
    std::memset(GraphicsMemory, 0, sizeof GraphicsMemory);
    LoadGraphicsPalette();
  } else {
    ClearTextScreen();
    LoadTextPalette();
  }
  CursorColumn = CursorRow = 0;
  ++DacVersion;
}

uint8_t VideoMode() { return CurrentMode; }

void SetCursorPosition(uint8_t column, uint8_t row) {
  CursorColumn = column < TextColumns ? column : TextColumns - 1;
  CursorRow = row < TextRows ? row : TextRows - 1;
}

// Input status register 1. A frame is 449 lines of 800 dots and begins with the vertical
// retrace, whose sync pulse lasts two lines; bit 3 reads 1 through it.
uint8_t ReadInputStatus() {
  constexpr uint64_t RetraceDots = 2 * 800;
  constexpr uint8_t VerticalRetrace = 0x08;
  return Now() % DotsPerFrame < RetraceDots ? VerticalRetrace : 0;
}

uint8_t ReadDacPort(uint16_t port) {
  if (port != DacDataPort) return 0xFF;
  const uint8_t value = Dac[DacReadIndex][DacReadComponent];
  if (++DacReadComponent == 3) {
    DacReadComponent = 0;
    ++DacReadIndex;
  }
  return value;
}

void WriteDacPort(uint16_t port, uint8_t value) {
  if (port == DacWriteIndexPort) {
    DacWriteIndex = value;
    DacWriteComponent = 0;
  } else if (port == DacReadIndexPort) {
    DacReadIndex = value;
    DacReadComponent = 0;
  } else if (port == DacDataPort) {
    Dac[DacWriteIndex][DacWriteComponent] = value & 63;  // the DAC keeps six bits
    ++DacVersion;
    if (++DacWriteComponent == 3) {
      DacWriteComponent = 0;
      ++DacWriteIndex;
    }
  }
}

// Teletype output as the BIOS does it: characters keep the cell's attribute, CR and LF move
// the cursor, the screen scrolls at the bottom. In the graphics mode nothing shows.
void PutConsoleText(const char* text) {
  if (CurrentMode != TextMode) return;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') {
      CursorColumn = 0;
    } else if (*p == '\n') {
      if (++CursorRow == TextRows) {
        ScrollTextUp();
        CursorRow = TextRows - 1;
      }
    } else {
      TextMemory[2 * (CursorRow * TextColumns + CursorColumn)] = static_cast<uint8_t>(*p);
      if (++CursorColumn == TextColumns) {
        CursorColumn = 0;
        if (++CursorRow == TextRows) {
          ScrollTextUp();
          CursorRow = TextRows - 1;
        }
      }
    }
  }
}

DisplayView Display() {
  return DisplayView{CurrentMode, GraphicsMemory, TextMemory, Dac, DacVersion, CursorColumn, CursorRow};
}

}  // namespace pc
