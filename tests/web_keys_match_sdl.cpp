// The page and the window turn the same physical key into the same scan codes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "host/sdl/sdl_host.h"
#include "host/web/web_keys.h"

TEST(WebKeys, AgreeWithTheWindowForEveryKey) {
  struct Pair {
    const char* Dom;
    SDL_Scancode Sdl;
  };
  const Pair pairs[] = {
      {"Escape", SDL_SCANCODE_ESCAPE}, {"Digit1", SDL_SCANCODE_1}, {"Digit0", SDL_SCANCODE_0},
      {"Minus", SDL_SCANCODE_MINUS}, {"Equal", SDL_SCANCODE_EQUALS},
      {"Backspace", SDL_SCANCODE_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB}, {"KeyQ", SDL_SCANCODE_Q},
      {"KeyP", SDL_SCANCODE_P}, {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
      {"BracketRight", SDL_SCANCODE_RIGHTBRACKET}, {"Enter", SDL_SCANCODE_RETURN},
      {"ControlLeft", SDL_SCANCODE_LCTRL}, {"KeyA", SDL_SCANCODE_A},
      {"Semicolon", SDL_SCANCODE_SEMICOLON}, {"Quote", SDL_SCANCODE_APOSTROPHE},
      {"Backquote", SDL_SCANCODE_GRAVE}, {"ShiftLeft", SDL_SCANCODE_LSHIFT},
      {"Backslash", SDL_SCANCODE_BACKSLASH}, {"KeyZ", SDL_SCANCODE_Z}, {"KeyM", SDL_SCANCODE_M},
      {"Comma", SDL_SCANCODE_COMMA}, {"Period", SDL_SCANCODE_PERIOD}, {"Slash", SDL_SCANCODE_SLASH},
      {"ShiftRight", SDL_SCANCODE_RSHIFT}, {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
      {"AltLeft", SDL_SCANCODE_LALT}, {"Space", SDL_SCANCODE_SPACE},
      {"CapsLock", SDL_SCANCODE_CAPSLOCK}, {"F1", SDL_SCANCODE_F1}, {"F10", SDL_SCANCODE_F10},
      {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR}, {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
      {"Numpad7", SDL_SCANCODE_KP_7}, {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
      {"NumpadAdd", SDL_SCANCODE_KP_PLUS}, {"Numpad0", SDL_SCANCODE_KP_0},
      {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD}, {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
      {"F11", SDL_SCANCODE_F11}, {"F12", SDL_SCANCODE_F12}, {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
      {"ControlRight", SDL_SCANCODE_RCTRL}, {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
      {"PrintScreen", SDL_SCANCODE_PRINTSCREEN}, {"AltRight", SDL_SCANCODE_RALT},
      {"Home", SDL_SCANCODE_HOME}, {"ArrowUp", SDL_SCANCODE_UP}, {"PageUp", SDL_SCANCODE_PAGEUP},
      {"ArrowLeft", SDL_SCANCODE_LEFT}, {"ArrowRight", SDL_SCANCODE_RIGHT}, {"End", SDL_SCANCODE_END},
      {"ArrowDown", SDL_SCANCODE_DOWN}, {"PageDown", SDL_SCANCODE_PAGEDOWN},
      {"Insert", SDL_SCANCODE_INSERT}, {"Delete", SDL_SCANCODE_DELETE},
      {"MetaLeft", SDL_SCANCODE_LGUI}, {"MetaRight", SDL_SCANCODE_RGUI},
      {"ContextMenu", SDL_SCANCODE_APPLICATION},
  };
  for (const Pair& p : pairs) EXPECT_EQ(ScanCodeForDomCode(p.Dom), ScanCodeSet1(p.Sdl)) << p.Dom;
}
