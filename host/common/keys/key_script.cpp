/*
 * Turns requests such as "space@1200" into the bytes a keyboard would send: a make code at that
 * retrace and a break code BreakDelay retraces later. ParseScriptedKey reads one request, Add
 * collects them, and Bytes gathers the retraces where something is due and asks CodesDueAt for
 * each. Both compute the release from BreakDelay and must stay in step, or releases would be lost.
 */
#include "host/common/keys/key_script.h"

#include <cctype>
#include <cstdint>
#include <set>

#include "host/common/keys/pc_keys.h"

namespace {
constexpr uint8_t BreakBit = 0x80;
constexpr uint32_t BreakDelay = 4;
}  // namespace

uint8_t LetterMakeCode(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper < 'A' || upper > 'Z') return 0;
  // 'q' becomes "KeyQ". The result is used unchecked, so the key table needs an entry for every
  // letter.
  const char code[] = {'K', 'e', 'y', upper, '\0'};
  return static_cast<uint8_t>(PcKeyByCode(code)->Scan);
}

bool ParseScriptedKey(const std::string& text, ScriptedKey& key) {
  const size_t at = text.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= text.size()) return false;
  std::string name = text.substr(0, at);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string when = text.substr(at + 1);
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum below; the range
  // itself is checked after it.
  if (when.size() > 10) return false;
  uint64_t retrace = 0;
  for (char c : when) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    retrace = retrace * 10 + static_cast<uint64_t>(c - '0');
  }
  if (retrace > 0xFFFFFFFFull) return false;
  if (name == "esc") key.MakeCode = EscMakeCode;
  else if (name == "space") key.MakeCode = static_cast<uint8_t>(PcKeyByCode("Space")->Scan);
  else if (name == "enter") key.MakeCode = static_cast<uint8_t>(PcKeyByCode("Enter")->Scan);
  else if (name.size() == 1 && LetterMakeCode(name[0])) key.MakeCode = LetterMakeCode(name[0]);
  else return false;
  key.Retrace = static_cast<uint32_t>(retrace);
  return true;
}

void KeyScript::Add(const ScriptedKey& key) { keys_.push_back(key); }

std::vector<LoggedKey> KeyScript::Bytes() const {
  // The set puts the retraces in ascending order and keeps each once; a repeat would put out all
  // of that retrace's codes again.
  std::set<uint32_t> retraces;
  for (const ScriptedKey& key : keys_) {
    retraces.insert(key.Retrace);
    // A release that would fall past the last 32-bit retrace is left out instead of wrapping round
    // to the start.
    if (key.Retrace <= UINT32_MAX - BreakDelay) retraces.insert(key.Retrace + BreakDelay);
  }
  std::vector<LoggedKey> bytes;
  for (uint32_t retrace : retraces)
    for (uint8_t code : CodesDueAt(retrace)) bytes.push_back({retrace, code});
  return bytes;
}

std::vector<uint8_t> KeyScript::CodesDueAt(uint32_t retrace) const {
  std::vector<uint8_t> codes;
  for (const ScriptedKey& key : keys_) {
    if (key.Retrace == retrace) codes.push_back(key.MakeCode);
    // A key 01 at 1200 gives 81 at 1204. The first test guards the subtraction: at retrace 2 it
    // would wrap to 4294967294.
    if (retrace >= BreakDelay && key.Retrace == retrace - BreakDelay) codes.push_back(static_cast<uint8_t>(key.MakeCode | BreakBit));
  }
  return codes;
}
