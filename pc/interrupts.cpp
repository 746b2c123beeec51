// The keyboard controller, the interrupt controller and the interrupt vector table. A key
// from the host waits in the controller until the machine raises interrupt 9 for it; the
// handler in the vector reads it from port 60h and acknowledges it at port 20h.
#include <deque>

#include "pc/machine_state.h"

namespace pc {

namespace {

InterruptHandler Vectors[256];
std::deque<uint8_t> PendingScanCodes;
uint8_t KeyboardLatch = 0;
uint32_t Acknowledgements = 0;  // end-of-interrupt commands seen

// The BIOS's own keyboard service: it takes the byte and acknowledges it. Its type-ahead
// buffer is of no interest here, since no program of ours reads it.
void AcknowledgeInterrupt() { ++Acknowledgements; }

void BiosKeyboardHandler() {
  (void)InPort(KeyboardDataPort);
  OutPort(InterruptCommandPort, EndOfInterrupt);
}

}  // namespace

void ResetInterrupts() {
  for (auto& vector : Vectors) vector = nullptr;
  Vectors[KeyboardInterrupt] = BiosKeyboardHandler;
  PendingScanCodes.clear();
  KeyboardLatch = 0;
  Acknowledgements = 0;
}

InterruptHandler GetInterruptVector(uint8_t number) { return Vectors[number]; }
void SetInterruptVector(uint8_t number, InterruptHandler handler) { Vectors[number] = handler; }
void RestoreKeyboardVector() { Vectors[KeyboardInterrupt] = BiosKeyboardHandler; }

void QueueScanCode(uint8_t code) { PendingScanCodes.push_back(code); }

// One interrupt per byte, each handler run to its end before the next: a handler that does
// not re-enable interrupts cannot be entered twice.
void RaisePendingKeyboardInterrupts() {
  while (!PendingScanCodes.empty()) {
    KeyboardLatch = PendingScanCodes.front();
    PendingScanCodes.pop_front();
    if (Vectors[KeyboardInterrupt]) Vectors[KeyboardInterrupt]();
  }
}

uint32_t AcknowledgedInterrupts() { return Acknowledgements; }

uint8_t InPort(uint16_t port) {
  switch (port) {
    case KeyboardDataPort: return KeyboardLatch;
    case DacDataPort: return ReadDacPort(port);
    case InputStatusPort: return ReadInputStatus();
    default: return 0xFF;
  }
}

void OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case InterruptCommandPort:
      if (value == EndOfInterrupt) AcknowledgeInterrupt();
      break;
    case DacWriteIndexPort:
    case DacReadIndexPort:
    case DacDataPort: WriteDacPort(port, value); break;
    default: break;
  }
}

}  // namespace pc
