// The machine as a whole: its clock, the safe points at which the outside world gets in, and
// a program's run from power-on to its exit code.
#include "pc/machine_state.h"
#include "pc/sound_engine.h"

namespace pc {

namespace {

Host* AttachedHost = nullptr;
MachineSettings CurrentSettings;
uint64_t Clock = 0;
uint32_t Retraces = 0;
bool StopRequested = false;
int StopExitCode = 0;

}  // namespace

Host* CurrentHost() { return AttachedHost; }
const MachineSettings& Settings() { return CurrentSettings; }
uint64_t Now() { return Clock; }
uint32_t RetraceCount() { return Retraces; }

void RequestStop(int exitCode) {
  if (StopRequested) return;
  StopRequested = true;
  StopExitCode = exitCode;
}

void ClockMoved() {
  if (AttachedHost) AttachedHost->ClockAdvanced(Clock);
  RaisePendingKeyboardInterrupts();
  if (StopRequested) throw ProgramEnd{StopExitCode};
}

void AdvanceClock(uint64_t dots) {
  Clock += dots;
  ClockMoved();
}

// The next retrace begins at the next whole frame of the clock; one that is just beginning
// as the call is made is already under way and does not count.
void WaitForVerticalRetrace() {
  Clock = (Clock / DotsPerFrame + 1) * DotsPerFrame;
  ClockMoved();
  ++Retraces;
  if (AttachedHost) AttachedHost->RetraceReturned(Retraces);
  RaisePendingKeyboardInterrupts();
  if (StopRequested) throw ProgramEnd{StopExitCode};
}

int RunProgram(void (*program)(), Host& host, const MachineSettings& settings) {
  CurrentSettings = settings;
  AttachedHost = &host;
  Clock = 0;
  Retraces = 0;
  StopRequested = false;
  StopExitCode = 0;
  ResetRuntime(settings);
  ResetInterrupts();
  ResetDos();
  ResetDisplay();

  int exitCode = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    exitCode = end.ExitCode;
  }

  Trace("Exit", "code", exitCode);
  // However the program ended, DOS gets its machine back.
  RestoreKeyboardVector();
  ShutDownSound();
  CloseAllFiles();
  ReleaseHeap();
  if (VideoMode() != TextMode) SetVideoMode(TextMode);
  AttachedHost = nullptr;
  return exitCode;
}

}  // namespace pc
