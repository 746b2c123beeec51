// The page's keyboard as the PC's: a key's KeyboardEvent.code, the physical key whatever the
// layout, turned into its scan-code set 1 bytes, as the keyboard controller would send them
// (the one table of keys is host/common/keys/pc_keys).
#pragma once

#include <cstddef>
#include <cstdint>

// Scan-code set 1 of a key: the make code in the low byte, 0xE0 in bits 8-15 for an extended
// key; 0 for a code the PC keyboard has no key for.
uint16_t ScanCodeForDomCode(const char* code);

// The bytes the keyboard sends when the key goes down or up: an E0 prefix for an extended
// key, the make code (or the break code, make | 80h). Print Screen and Pause send their
// longer sequences. Returns how many bytes were written to `out` (room for 6); 0 for a key
// the PC does not have.
size_t ScanCodeBytes(const char* code, bool down, uint8_t* out);
