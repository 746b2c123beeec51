// What the parts of the machine share among themselves; not for the intro or the hosts.
#pragma once

#include <cstdint>

#include "pc/host.h"

namespace pc {

// Thrown through the program to end it (Halt, the failure exit, a host's stop request); the
// machine catches it in RunProgram. Nothing else is ever thrown through the intro's code.
struct ProgramEnd {
  int ExitCode;
};

// Display
void ResetDisplay();
uint8_t ReadDacPort(uint16_t port);
void WriteDacPort(uint16_t port, uint8_t value);
void PutConsoleText(const char* text);
uint8_t ReadInputStatus();

// Keyboard controller and interrupt vectors
void ResetInterrupts();
void RaisePendingKeyboardInterrupts();
void RestoreKeyboardVector();
uint32_t AcknowledgedInterrupts();

// DOS
void ResetDos();
void CloseAllFiles();

// Run-time
void ResetRuntime(const MachineSettings& settings);
void ReleaseHeap();

// The safe point: the clock has moved; the host catches up, keys are raised, a stop request
// ends the program.
void ClockMoved();
void AdvanceClock(uint64_t dots);

}  // namespace pc
