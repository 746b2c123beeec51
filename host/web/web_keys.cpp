#include "host/web/web_keys.h"

#include <cstring>

namespace {

struct KeyCode {
  const char* Code;
  uint16_t Scan;
};

constexpr uint16_t E0 = 0xE000;

// The keys of a 102-key PC keyboard by their place on it (KeyboardEvent.code names).
constexpr KeyCode Keys[] = {
    {"Escape", 0x01},       {"Digit1", 0x02},       {"Digit2", 0x03},
    {"Digit3", 0x04},       {"Digit4", 0x05},       {"Digit5", 0x06},
    {"Digit6", 0x07},       {"Digit7", 0x08},       {"Digit8", 0x09},
    {"Digit9", 0x0A},       {"Digit0", 0x0B},       {"Minus", 0x0C},
    {"Equal", 0x0D},        {"Backspace", 0x0E},    {"Tab", 0x0F},
    {"KeyQ", 0x10},         {"KeyW", 0x11},         {"KeyE", 0x12},
    {"KeyR", 0x13},         {"KeyT", 0x14},         {"KeyY", 0x15},
    {"KeyU", 0x16},         {"KeyI", 0x17},         {"KeyO", 0x18},
    {"KeyP", 0x19},         {"BracketLeft", 0x1A},  {"BracketRight", 0x1B},
    {"Enter", 0x1C},        {"ControlLeft", 0x1D},  {"KeyA", 0x1E},
    {"KeyS", 0x1F},         {"KeyD", 0x20},         {"KeyF", 0x21},
    {"KeyG", 0x22},         {"KeyH", 0x23},         {"KeyJ", 0x24},
    {"KeyK", 0x25},         {"KeyL", 0x26},         {"Semicolon", 0x27},
    {"Quote", 0x28},        {"Backquote", 0x29},    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},    {"KeyZ", 0x2C},         {"KeyX", 0x2D},
    {"KeyC", 0x2E},         {"KeyV", 0x2F},         {"KeyB", 0x30},
    {"KeyN", 0x31},         {"KeyM", 0x32},         {"Comma", 0x33},
    {"Period", 0x34},       {"Slash", 0x35},        {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37}, {"AltLeft", 0x38},    {"Space", 0x39},
    {"CapsLock", 0x3A},     {"F1", 0x3B},           {"F2", 0x3C},
    {"F3", 0x3D},           {"F4", 0x3E},           {"F5", 0x3F},
    {"F6", 0x40},           {"F7", 0x41},           {"F8", 0x42},
    {"F9", 0x43},           {"F10", 0x44},          {"NumLock", 0x45},
    {"ScrollLock", 0x46},   {"Numpad7", 0x47},      {"Numpad8", 0x48},
    {"Numpad9", 0x49},      {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},      {"Numpad6", 0x4D},      {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},      {"Numpad2", 0x50},      {"Numpad3", 0x51},
    {"Numpad0", 0x52},      {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56},
    {"F11", 0x57},          {"F12", 0x58},
    {"NumpadEnter", E0 | 0x1C}, {"ControlRight", E0 | 0x1D}, {"NumpadDivide", E0 | 0x35},
    {"PrintScreen", E0 | 0x37}, {"AltRight", E0 | 0x38},     {"Home", E0 | 0x47},
    {"ArrowUp", E0 | 0x48},     {"PageUp", E0 | 0x49},       {"ArrowLeft", E0 | 0x4B},
    {"ArrowRight", E0 | 0x4D},  {"End", E0 | 0x4F},          {"ArrowDown", E0 | 0x50},
    {"PageDown", E0 | 0x51},    {"Insert", E0 | 0x52},       {"Delete", E0 | 0x53},
    {"MetaLeft", E0 | 0x5B},    {"MetaRight", E0 | 0x5C},    {"ContextMenu", E0 | 0x5D},
};

}  // namespace

uint16_t ScanCodeForDomCode(const char* code) {
  if (!code) return 0;
  for (const KeyCode& key : Keys)
    if (std::strcmp(key.Code, code) == 0) return key.Scan;
  return 0;
}

size_t ScanCodeBytes(const char* code, bool down, uint8_t* out) {
  if (code && std::strcmp(code, "Pause") == 0) {
    // Pause sends its whole make-and-break sequence on the press and nothing on release.
    if (!down) return 0;
    const uint8_t sequence[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
    std::memcpy(out, sequence, sizeof sequence);
    return sizeof sequence;
  }
  const uint16_t scan = ScanCodeForDomCode(code);
  if (scan == 0) return 0;
  if (scan == (E0 | 0x37)) {
    // Print Screen is a fake shift followed by the key, released in reverse order.
    const uint8_t press[] = {0xE0, 0x2A, 0xE0, 0x37};
    const uint8_t release[] = {0xE0, 0xB7, 0xE0, 0xAA};
    std::memcpy(out, down ? press : release, 4);
    return 4;
  }
  size_t count = 0;
  if (scan & 0xFF00) out[count++] = 0xE0;
  const uint8_t make = static_cast<uint8_t>(scan & 0x7F);
  out[count++] = down ? make : static_cast<uint8_t>(make | 0x80);
  return count;
}
