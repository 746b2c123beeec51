/*
 * Turns a physical key into the scan-code bytes of its press or release. A caller picks a row of
 * the constant table by usage or by code name and hands it to PcKeyBytes, which works from the
 * row's Scan word alone: the high byte selects the form of the sequence, the low byte gives the
 * make code. Nothing here changes at run time, so returned pointers and the span stay valid and
 * calls need no order.
 */
#include "host/common/keys/pc_keys.h"

#include <cstring>

namespace {

// Both prefixes sit in the high byte, so a row joins one to its make code with |: E0 | 0x5B is
// 0xE05B.
constexpr uint16_t E0 = 0xE000;
constexpr uint16_t E1 = PcPauseScan & 0xFF00;

// Usages are unique, but "Backslash" stands twice: a search by name stops at the first row, so
// usage 0x31 must stay ahead of 0x32. Make codes must stay below 0x80, as the top bit marks a
// release.
constexpr PcKey Keys[] = {
    {0x29, "Escape", 0x01},          {0x3A, "F1", 0x3B},                {0x3B, "F2", 0x3C},
    {0x3C, "F3", 0x3D},              {0x3D, "F4", 0x3E},                {0x3E, "F5", 0x3F},
    {0x3F, "F6", 0x40},              {0x40, "F7", 0x41},                {0x41, "F8", 0x42},
    {0x42, "F9", 0x43},              {0x43, "F10", 0x44},               {0x44, "F11", 0x57},
    {0x45, "F12", 0x58},             {0x46, "PrintScreen", E0 | 0x37},  {0x47, "ScrollLock", 0x46},
    {0x48, "Pause", PcPauseScan},
    {0x35, "Backquote", 0x29},       {0x1E, "Digit1", 0x02},            {0x1F, "Digit2", 0x03},
    {0x20, "Digit3", 0x04},          {0x21, "Digit4", 0x05},            {0x22, "Digit5", 0x06},
    {0x23, "Digit6", 0x07},          {0x24, "Digit7", 0x08},            {0x25, "Digit8", 0x09},
    {0x26, "Digit9", 0x0A},          {0x27, "Digit0", 0x0B},            {0x2D, "Minus", 0x0C},
    {0x2E, "Equal", 0x0D},           {0x2A, "Backspace", 0x0E},
    {0x2B, "Tab", 0x0F},             {0x14, "KeyQ", 0x10},              {0x1A, "KeyW", 0x11},
    {0x08, "KeyE", 0x12},            {0x15, "KeyR", 0x13},              {0x17, "KeyT", 0x14},
    {0x1C, "KeyY", 0x15},            {0x18, "KeyU", 0x16},              {0x0C, "KeyI", 0x17},
    {0x12, "KeyO", 0x18},            {0x13, "KeyP", 0x19},              {0x2F, "BracketLeft", 0x1A},
    {0x30, "BracketRight", 0x1B},    {0x31, "Backslash", 0x2B},
    {0x39, "CapsLock", 0x3A},        {0x04, "KeyA", 0x1E},              {0x16, "KeyS", 0x1F},
    {0x07, "KeyD", 0x20},            {0x09, "KeyF", 0x21},              {0x0A, "KeyG", 0x22},
    {0x0B, "KeyH", 0x23},            {0x0D, "KeyJ", 0x24},              {0x0E, "KeyK", 0x25},
    {0x0F, "KeyL", 0x26},            {0x33, "Semicolon", 0x27},         {0x34, "Quote", 0x28},
    {0x28, "Enter", 0x1C},
    // The key left of Enter on ISO keyboards sends what Backslash sends; browsers call both
    // "Backslash", so it is found by its usage alone.
    {0x32, "Backslash", 0x2B},
    {0xE1, "ShiftLeft", 0x2A},       {0x64, "IntlBackslash", 0x56},     {0x1D, "KeyZ", 0x2C},
    {0x1B, "KeyX", 0x2D},            {0x06, "KeyC", 0x2E},              {0x19, "KeyV", 0x2F},
    {0x05, "KeyB", 0x30},            {0x11, "KeyN", 0x31},              {0x10, "KeyM", 0x32},
    {0x36, "Comma", 0x33},           {0x37, "Period", 0x34},            {0x38, "Slash", 0x35},
    {0xE5, "ShiftRight", 0x36},
    {0xE0, "ControlLeft", 0x1D},     {0xE3, "MetaLeft", E0 | 0x5B},     {0xE2, "AltLeft", 0x38},
    {0x2C, "Space", 0x39},           {0xE6, "AltRight", E0 | 0x38},     {0xE7, "MetaRight", E0 | 0x5C},
    {0x65, "ContextMenu", E0 | 0x5D}, {0xE4, "ControlRight", E0 | 0x1D},
    {0x49, "Insert", E0 | 0x52},     {0x4A, "Home", E0 | 0x47},         {0x4B, "PageUp", E0 | 0x49},
    {0x4C, "Delete", E0 | 0x53},     {0x4D, "End", E0 | 0x4F},          {0x4E, "PageDown", E0 | 0x51},
    {0x52, "ArrowUp", E0 | 0x48},    {0x50, "ArrowLeft", E0 | 0x4B},    {0x51, "ArrowDown", E0 | 0x50},
    {0x4F, "ArrowRight", E0 | 0x4D},
    {0x53, "NumLock", 0x45},         {0x54, "NumpadDivide", E0 | 0x35}, {0x55, "NumpadMultiply", 0x37},
    {0x56, "NumpadSubtract", 0x4A},  {0x5F, "Numpad7", 0x47},           {0x60, "Numpad8", 0x48},
    {0x61, "Numpad9", 0x49},         {0x57, "NumpadAdd", 0x4E},         {0x5C, "Numpad4", 0x4B},
    {0x5D, "Numpad5", 0x4C},         {0x5E, "Numpad6", 0x4D},           {0x59, "Numpad1", 0x4F},
    {0x5A, "Numpad2", 0x50},         {0x5B, "Numpad3", 0x51},           {0x58, "NumpadEnter", E0 | 0x1C},
    {0x62, "Numpad0", 0x52},         {0x63, "NumpadDecimal", 0x53},
};

}  // namespace

std::span<const PcKey> PcKeys() { return Keys; }

// The comparison is made as int, so a negative or too large usage matches no row instead of
// wrapping onto one.
const PcKey* PcKeyByUsage(int usage) {
  for (const PcKey& key : Keys)
    if (key.Usage == usage) return &key;
  return nullptr;
}

// The whole name must match, case included: "KeyA" is found, "keya" gives nullptr.
const PcKey* PcKeyByCode(const char* code) {
  if (!code) return nullptr;
  for (const PcKey& key : Keys)
    if (std::strcmp(key.Code, code) == 0) return &key;
  return nullptr;
}

// Room in `out` is not checked; Pause's six bytes are the longest case. The count can be 0, so the
// caller must go by it and not expect a byte for every event.
size_t PcKeyBytes(const PcKey& key, bool down, uint8_t* out) {
  const uint8_t make = static_cast<uint8_t>(key.Scan & 0x7F);
  // Tested before the general case, which would put E0 before any key with a high byte. 0xE145
  // gives E1 1D 45 E1 9D C5: press and release in one go.
  if ((key.Scan & 0xFF00) == E1) {
    if (!down) return 0;
    const uint8_t sequence[] = {0xE1, 0x1D, make, 0xE1, 0x9D, static_cast<uint8_t>(make | 0x80)};
    std::memcpy(out, sequence, sizeof sequence);
    return sizeof sequence;
  }
  // The whole word is compared, because NumpadMultiply has the same make code 0x37 without the
  // prefix and must send the single byte.
  if (key.Scan == (E0 | 0x37)) {
    // Print Screen is a fake shift followed by the key, released in reverse order.
    const uint8_t press[] = {0xE0, 0x2A, 0xE0, 0x37};
    const uint8_t release[] = {0xE0, 0xB7, 0xE0, 0xAA};
    // Both arrays are four bytes long, so the size of `press` serves for either.
    std::memcpy(out, down ? press : release, sizeof press);
    return sizeof press;
  }
  size_t count = 0;
  // Pause has returned by now, so a high byte here means E0. ArrowUp (0xE048) sends E0 48 down and
  // E0 C8 up; KeyA sends 1E and 9E.
  if (key.Scan & 0xFF00) out[count++] = 0xE0;
  out[count++] = down ? make : static_cast<uint8_t>(make | 0x80);
  return count;
}
