// keys/: the PC's keyboard: its keys by every name, and keys scripted by retrace.
// The keys of a 104-key PC keyboard, one table for every host. Each key is named by its place
// on the keyboard twice over, as USB numbers it (the HID usage, which SDL's scancodes are) and
// as a browser names it (KeyboardEvent.code), so the window and the page turn the same
// physical key into the same bytes whatever the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Pause has no code of its own: E1 marks its sequence, which borrows Num Lock's make code.
constexpr uint16_t PcPauseScan = 0xE145;

struct PcKey {
  uint16_t Usage;    // USB HID usage on the keyboard page
  const char* Code;  // KeyboardEvent.code
  // Scan-code set 1: the make code in the low byte; 0xE0 in bits 8-15 for an extended key,
  // 0xE1 for Pause, which sends a sequence of its own.
  uint16_t Scan;
};

std::span<const PcKey> PcKeys();

// The key at that USB usage or with that browser name; nullptr for one the PC does not have.
const PcKey* PcKeyByUsage(int usage);
const PcKey* PcKeyByCode(const char* code);

// The bytes the keyboard sends as the key goes down or up: an E0 prefix for an extended key,
// the make code or the break code (make | 80h); Print Screen and Pause their longer
// sequences (Pause all of it on the press, nothing on the release). Returns how many bytes
// were written to `out`, which has room for PcKeyMaxBytes.
constexpr size_t PcKeyMaxBytes = 6;
size_t PcKeyBytes(const PcKey& key, bool down, uint8_t* out);
