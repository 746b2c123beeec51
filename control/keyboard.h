// The keyboard hook: from start-up to shutdown every key is ours, and only Esc means anything.
#pragma once

#include <cstdint>

#include "pc/pc.h"

extern volatile uint8_t EscPressed;    // set by the first Esc make code, never cleared
extern volatile uint8_t LastScanCode;  // the last byte read from the keyboard controller
extern pc::InterruptHandler OldKeyboardVector;

void KeyboardHandler();
void InstallKeyboardHook();
void RemoveKeyboardHook();
void ResetKeyboardHook();
