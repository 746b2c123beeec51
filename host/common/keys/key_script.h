// A script of key presses for an unattended run: "esc@340" delivers Esc's make code right
// after the 340th retrace wait has returned (0: before the first), its break code 4 later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/watching/replay_session.h"

constexpr uint8_t EscMakeCode = 0x01;  // scan-code set 1

struct ScriptedKey {
  uint8_t MakeCode;
  uint32_t Retrace;
};

// Parses "KEY@N" where KEY is esc, space, enter or a letter, in either case, and N fits in 32
// bits. Returns false when it is not.
bool ParseScriptedKey(const std::string& text, ScriptedKey& key);

// Scan-code set 1 make code of a letter a..z, or 0.
uint8_t LetterMakeCode(char letter);

class KeyScript {
 public:
  void Add(const ScriptedKey& key);
  // The codes due right after `retrace` waits have returned, in order.
  std::vector<uint8_t> CodesDueAt(uint32_t retrace) const;
  // Every byte the script delivers, by retrace in the order they come (a run file's keys).
  std::vector<LoggedKey> Bytes() const;

 private:
  std::vector<ScriptedKey> keys_;
};
