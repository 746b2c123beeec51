// What sits behind interrupt vectors that name a device: only the expanded-memory manager's
// "EMMXXXX0" at offset 10 of its segment, when the machine has one installed.
#include "pc/host.h"

namespace pc {

void ReadVectorSegment(uint8_t number, uint16_t offset, uint8_t* bytes, uint16_t count) {
  static const char header[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};
  const bool manager = number == 0x67 && Settings().ExpandedMemory;
  for (uint16_t i = 0; i < count; ++i) {
    const uint32_t at = static_cast<uint32_t>(offset) + i;
    bytes[i] = manager && at < sizeof header ? static_cast<uint8_t>(header[at]) : 0;
  }
}

}  // namespace pc
