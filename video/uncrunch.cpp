#include "video/uncrunch.h"

#include "pc/pc.h"

void UncrunchInto(const uint8_t* source, uint8_t* destination, uint16_t length,
                  const uint8_t* screenEnd) {
  // Positions are kept as byte offsets from the destination, so a damaged stream that runs off
  // the screen only makes a number grow: cells at or past the end are dropped, never written
  // over whatever follows text memory.
  const uint32_t end = (screenEnd > destination) ? static_cast<uint32_t>(screenEnd - destination) : 0;
  // Counting the bytes left rather than comparing pointers: every byte read, argument bytes of
  // the runs included, uses up one of the length, and nothing past it is ever touched.
  uint16_t left = length;
  uint8_t attribute = 0;
  uint32_t lineStart = 0;
  uint32_t output = 0;
  while (left != 0) {
    uint8_t code = *source++;
    --left;
    if (code >= 32) {
      if (output + 2 <= end) {
        destination[output] = code;
        destination[output + 1] = attribute;
      }
      output += 2;
    } else if (code <= 15) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | code);
    } else if (code <= 23) {
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((code - 16) << 4));
    } else if (code == 24) {
      // The next line starts one row below where this line started, not below wherever an
      // overlong line spilled to: the column we started decoding at is kept.
      lineStart += 2 * pc::TextColumns;
      output = lineStart;
    } else if (code == 25 || code == 26) {
      // A run cut short by the length is a damaged stream: stop rather than read past it.
      uint16_t needed = (code == 25) ? 1 : 2;
      if (left < needed) return;
      uint32_t count = static_cast<uint32_t>(*source++) + 1;
      uint8_t character = 0x20;
      if (code == 26) character = *source++;
      left = static_cast<uint16_t>(left - needed);
      for (uint32_t cell = 0; cell < count && output + 2 <= end; ++cell, output += 2) {
        destination[output] = character;
        destination[output + 1] = attribute;
      }
    } else if (code == 27) {
      attribute ^= 0x80;
    }
    // 28 to 31 mean nothing; they only use up the length.

    // Both the output position and the line start only move forward, so once both have left
    // the screen nothing more can land on it and the rest of the stream can be skipped. (A run
    // that reaches the end stops counting there; past the end the exact position no longer
    // matters, since only a line advance can bring it back.)
    if (output + 2 > end && lineStart + 2 > end) return;
  }
}

void Uncrunch(const uint8_t* source, uint8_t* destination, uint16_t length) {
  UncrunchInto(source, destination, length, pc::TextMemory + pc::TextBytes);
}
