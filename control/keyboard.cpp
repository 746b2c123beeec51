#include "control/keyboard.h"

namespace {
constexpr uint8_t EscMakeCode = 1;
}

volatile uint8_t EscPressed = 0;
volatile uint8_t LastScanCode = 0;
pc::InterruptHandler OldKeyboardVector = nullptr;

void ResetKeyboardHook() {
  EscPressed = 0;
  LastScanCode = 0;
  OldKeyboardVector = nullptr;
}

// Interrupt 9. The old handler is never called, so no key reaches the BIOS buffer and no
// shift state or key combination is acted on while the presentation runs.
void KeyboardHandler() {
  LastScanCode = pc::InPort(pc::KeyboardDataPort);
  if (LastScanCode == EscMakeCode) EscPressed = 1;
  pc::OutPort(pc::InterruptCommandPort, pc::EndOfInterrupt);
}

void InstallKeyboardHook() {
  OldKeyboardVector = pc::GetInterruptVector(pc::KeyboardInterrupt);
  pc::SetInterruptVector(pc::KeyboardInterrupt, KeyboardHandler);
}

void RemoveKeyboardHook() { pc::SetInterruptVector(pc::KeyboardInterrupt, OldKeyboardVector); }
