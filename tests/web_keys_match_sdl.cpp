// The page and the window turn the same physical key into the same scan codes: the one table
// of keys names every key both ways, and each name must be the key SDL and the browser mean.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/common/keys/pc_keys.h"
#include "host/sdl/sdl_window.h"
#include "host/web/web_keys.h"

// Holds a hand-written list of browser key names and SDL scancodes against the shared key table.
// For each pair it looks the key up by both names, expects the same table entry, and then compares
// the bytes the page's call sends with those the table gives, for press and release. The distinct
// names are counted at the end, so a key added to the table without a pair here fails the test.
// One ISO key has no pair and is checked separately.
TEST(PcKeys, EveryKeyIsTheSameKeyToSdlAndToTheBrowser) {
  struct Pair {
    // The browser's KeyboardEvent.code, which names a key by its place on the board and not by the
    // letter it types.
    const char* Dom;
    SDL_Scancode Sdl;
  };
  // Written from the two keyboards' own documentation, key by key.
  const Pair pairs[] = {
      {"Escape", SDL_SCANCODE_ESCAPE}, {"F1", SDL_SCANCODE_F1}, {"F2", SDL_SCANCODE_F2},
      {"F3", SDL_SCANCODE_F3}, {"F4", SDL_SCANCODE_F4}, {"F5", SDL_SCANCODE_F5},
      {"F6", SDL_SCANCODE_F6}, {"F7", SDL_SCANCODE_F7}, {"F8", SDL_SCANCODE_F8},
      {"F9", SDL_SCANCODE_F9}, {"F10", SDL_SCANCODE_F10}, {"F11", SDL_SCANCODE_F11},
      {"F12", SDL_SCANCODE_F12}, {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
      {"ScrollLock", SDL_SCANCODE_SCROLLLOCK}, {"Pause", SDL_SCANCODE_PAUSE},
      {"Backquote", SDL_SCANCODE_GRAVE}, {"Digit1", SDL_SCANCODE_1}, {"Digit2", SDL_SCANCODE_2},
      {"Digit3", SDL_SCANCODE_3}, {"Digit4", SDL_SCANCODE_4}, {"Digit5", SDL_SCANCODE_5},
      {"Digit6", SDL_SCANCODE_6}, {"Digit7", SDL_SCANCODE_7}, {"Digit8", SDL_SCANCODE_8},
      {"Digit9", SDL_SCANCODE_9}, {"Digit0", SDL_SCANCODE_0}, {"Minus", SDL_SCANCODE_MINUS},
      {"Equal", SDL_SCANCODE_EQUALS}, {"Backspace", SDL_SCANCODE_BACKSPACE},
      {"Tab", SDL_SCANCODE_TAB}, {"KeyQ", SDL_SCANCODE_Q}, {"KeyW", SDL_SCANCODE_W},
      {"KeyE", SDL_SCANCODE_E}, {"KeyR", SDL_SCANCODE_R}, {"KeyT", SDL_SCANCODE_T},
      {"KeyY", SDL_SCANCODE_Y}, {"KeyU", SDL_SCANCODE_U}, {"KeyI", SDL_SCANCODE_I},
      {"KeyO", SDL_SCANCODE_O}, {"KeyP", SDL_SCANCODE_P}, {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
      {"BracketRight", SDL_SCANCODE_RIGHTBRACKET}, {"Backslash", SDL_SCANCODE_BACKSLASH},
      {"CapsLock", SDL_SCANCODE_CAPSLOCK}, {"KeyA", SDL_SCANCODE_A}, {"KeyS", SDL_SCANCODE_S},
      {"KeyD", SDL_SCANCODE_D}, {"KeyF", SDL_SCANCODE_F}, {"KeyG", SDL_SCANCODE_G},
      {"KeyH", SDL_SCANCODE_H}, {"KeyJ", SDL_SCANCODE_J}, {"KeyK", SDL_SCANCODE_K},
      {"KeyL", SDL_SCANCODE_L}, {"Semicolon", SDL_SCANCODE_SEMICOLON},
      {"Quote", SDL_SCANCODE_APOSTROPHE}, {"Enter", SDL_SCANCODE_RETURN},
      {"ShiftLeft", SDL_SCANCODE_LSHIFT}, {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
      {"KeyZ", SDL_SCANCODE_Z}, {"KeyX", SDL_SCANCODE_X}, {"KeyC", SDL_SCANCODE_C},
      {"KeyV", SDL_SCANCODE_V}, {"KeyB", SDL_SCANCODE_B}, {"KeyN", SDL_SCANCODE_N},
      {"KeyM", SDL_SCANCODE_M}, {"Comma", SDL_SCANCODE_COMMA}, {"Period", SDL_SCANCODE_PERIOD},
      {"Slash", SDL_SCANCODE_SLASH}, {"ShiftRight", SDL_SCANCODE_RSHIFT},
      {"ControlLeft", SDL_SCANCODE_LCTRL}, {"MetaLeft", SDL_SCANCODE_LGUI},
      {"AltLeft", SDL_SCANCODE_LALT}, {"Space", SDL_SCANCODE_SPACE}, {"AltRight", SDL_SCANCODE_RALT},
      {"MetaRight", SDL_SCANCODE_RGUI}, {"ContextMenu", SDL_SCANCODE_APPLICATION},
      {"ControlRight", SDL_SCANCODE_RCTRL}, {"Insert", SDL_SCANCODE_INSERT},
      {"Home", SDL_SCANCODE_HOME}, {"PageUp", SDL_SCANCODE_PAGEUP}, {"Delete", SDL_SCANCODE_DELETE},
      {"End", SDL_SCANCODE_END}, {"PageDown", SDL_SCANCODE_PAGEDOWN}, {"ArrowUp", SDL_SCANCODE_UP},
      {"ArrowLeft", SDL_SCANCODE_LEFT}, {"ArrowDown", SDL_SCANCODE_DOWN},
      {"ArrowRight", SDL_SCANCODE_RIGHT}, {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
      {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE}, {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
      {"NumpadSubtract", SDL_SCANCODE_KP_MINUS}, {"Numpad7", SDL_SCANCODE_KP_7},
      {"Numpad8", SDL_SCANCODE_KP_8}, {"Numpad9", SDL_SCANCODE_KP_9},
      {"NumpadAdd", SDL_SCANCODE_KP_PLUS}, {"Numpad4", SDL_SCANCODE_KP_4},
      {"Numpad5", SDL_SCANCODE_KP_5}, {"Numpad6", SDL_SCANCODE_KP_6}, {"Numpad1", SDL_SCANCODE_KP_1},
      {"Numpad2", SDL_SCANCODE_KP_2}, {"Numpad3", SDL_SCANCODE_KP_3},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"Numpad0", SDL_SCANCODE_KP_0},
      {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
  };
  // A set, so a name listed twice counts once and the total below comes out short.
  std::set<std::string> named;
  for (const Pair& p : pairs) {
    const PcKey* byCode = PcKeyByCode(p.Dom);
    // Stops the test here on an unknown name, since the next line reads through the pointer.
    ASSERT_NE(byCode, nullptr) << p.Dom;
    // SDL numbers its scancodes by the USB HID keyboard usages, so the table's Usage compares
    // directly: KeyA must hold 4, which is SDL_SCANCODE_A.
    EXPECT_EQ(byCode->Usage, p.Sdl) << p.Dom << " is " << SDL_GetScancodeName(p.Sdl) << " to SDL";
    // Compares pointers, not contents: both lookups must end at the same entry. For Backslash this
    // also proves that the browser's name finds the ordinary key and not its ISO twin.
    EXPECT_EQ(PcKeyByUsage(p.Sdl), byCode) << SDL_GetScancodeName(p.Sdl);
    // What each host sends for it, both ways.
    for (bool down : {true, false}) {
      // One buffer for each route, both sized for the longest sequence the table gives.
      uint8_t fromPage[PcKeyMaxBytes] = {}, fromTable[PcKeyMaxBytes] = {};
      const size_t pageCount = ScanCodeBytes(p.Dom, down, fromPage);
      // The lengths are compared first; the strings below then cover just the bytes that were
      // written, not the zeros after them.
      EXPECT_EQ(pageCount, PcKeyBytes(*PcKeyByUsage(p.Sdl), down, fromTable)) << p.Dom;
      EXPECT_EQ(std::basic_string<uint8_t>(fromPage, pageCount),
                std::basic_string<uint8_t>(fromTable, pageCount)) << p.Dom;
    }
    // Pause sends a sequence beginning with E1 in scan code set 1 instead of one make code, so the
    // single-code calls are not compared for it. Its full bytes were compared in the loop above.
    if (p.Sdl != SDL_SCANCODE_PAUSE) {
      EXPECT_EQ(ScanCodeForDomCode(p.Dom), ScanCodeSet1(p.Sdl)) << p.Dom;
    }
    named.insert(p.Dom);
  }
  // Every key of the table is in the list above; the ISO key beside Enter, which the browser
  // also calls Backslash, is the one more.
  EXPECT_EQ(named.size(), 105u);
  // 105 paired keys and the ISO key make 106. A new key in the table needs a new pair above and
  // both counts raised.
  EXPECT_EQ(PcKeys().size(), 106u);
  // This key can be reached by usage but not by a browser name of its own, because PcKeyByCode
  // gives the other Backslash entry.
  const PcKey* iso = PcKeyByUsage(SDL_SCANCODE_NONUSHASH);
  ASSERT_NE(iso, nullptr);
  // Both keys send the same scan code, so the machine cannot tell them apart.
  EXPECT_EQ(iso->Scan, PcKeyByCode("Backslash")->Scan);
}
