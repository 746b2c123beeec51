// The window host's key translation: SDL keys to the scan-code set 1 bytes the keyboard
// controller would deliver. Built into its own test binary because it needs SDL.
#include <gtest/gtest.h>

#include "host/sdl/sdl_window.h"

namespace {

// Checks ScanCodeSet1 directly, without opening a window: two tables pin known keys to their
// codes, and a sweep over the SDL scancode numbers looks for clashes the tables would miss. A code
// is 16 bits wide, with the make code in the low byte, 0xE0 in the high byte for an extended key,
// and 0 for a key that has none.
TEST(ScanCodeSet1, GivesTheXtMakeCodesOfTheMainBlock) {
  struct Case {
    SDL_Scancode Key;
    uint16_t Make;
  } cases[] = {{SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},
               {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_P, 0x19},      {SDL_SCANCODE_RETURN, 0x1C},
               {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_L, 0x26},      {SDL_SCANCODE_Z, 0x2C},
               {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_F1, 0x3B},
               {SDL_SCANCODE_F10, 0x44},    {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_KP_0, 0x52},
               {SDL_SCANCODE_LCTRL, 0x1D},  {SDL_SCANCODE_LALT, 0x38},   {SDL_SCANCODE_RSHIFT, 0x36}};
  for (const Case& c : cases) EXPECT_EQ(ScanCodeSet1(c.Key), c.Make) << SDL_GetScancodeName(c.Key);
}

// The prefix is what tells twin keys apart: right Ctrl is 0xE01D where left Ctrl is 0x1D, and
// keypad Enter is 0xE01C where Return is 0x1C.
TEST(ScanCodeSet1, PrefixesTheExtendedKeysWithE0) {
  struct Case {
    SDL_Scancode Key;
    uint16_t Code;
  } cases[] = {{SDL_SCANCODE_UP, 0xE048},    {SDL_SCANCODE_DOWN, 0xE050},   {SDL_SCANCODE_LEFT, 0xE04B},
               {SDL_SCANCODE_RIGHT, 0xE04D}, {SDL_SCANCODE_RCTRL, 0xE01D},  {SDL_SCANCODE_RALT, 0xE038},
               {SDL_SCANCODE_KP_ENTER, 0xE01C}, {SDL_SCANCODE_KP_DIVIDE, 0xE035},
               {SDL_SCANCODE_INSERT, 0xE052}, {SDL_SCANCODE_DELETE, 0xE053}, {SDL_SCANCODE_HOME, 0xE047},
               {SDL_SCANCODE_PAGEDOWN, 0xE051}};
  for (const Case& c : cases) EXPECT_EQ(ScanCodeSet1(c.Key), c.Code) << SDL_GetScancodeName(c.Key);
}

TEST(ScanCodeSet1, NoTwoKeysShareACodeAndUnknownKeysHaveNone) {
  // One flag for each 16-bit value, so any code can be an index.
  bool seen[0x10000] = {};
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    if (key == SDL_SCANCODE_NONUSHASH) continue;  // the ISO keyboard's key in the backslash place
    uint16_t code = ScanCodeSet1(static_cast<SDL_Scancode>(key));
    // Many keys may share 0, so it must not count as a duplicate.
    if (code == 0) continue;
    // Only the low byte is tested, as the E0 prefix has its own high bit set: 0xE048 gives 0x48.
    EXPECT_LT(code & 0xFF, 0x80) << "a make code has bit 7 clear, key " << key;
    EXPECT_FALSE(seen[code]) << "code " << std::hex << code << " given twice";
    seen[code] = true;
  }
  EXPECT_EQ(ScanCodeSet1(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(ScanCodeSet1(SDL_SCANCODE_AUDIOPLAY), 0);
}

}  // namespace
