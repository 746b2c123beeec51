/*
 * Selects a DAC entry through the read or write index port, then passes red, green and blue in
 * turn through one data port.
 */
#include "video/palette.h"

#include "pc/pc.h"

void SetColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc::OutPort(pc::DacWriteIndexPort, index);
  pc::OutPort(pc::DacDataPort, red);
  pc::OutPort(pc::DacDataPort, green);
  pc::OutPort(pc::DacDataPort, blue);
}

void GetColor(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  pc::OutPort(pc::DacReadIndexPort, index);
  red = pc::InPort(pc::DacDataPort);
  green = pc::InPort(pc::DacDataPort);
  blue = pc::InPort(pc::DacDataPort);
}
