// rovuruva-capture: the intro on the headless machine, for shots, traces and recordings.
// Run it from the folder that holds ROVURUVA.EXE, as the intro itself.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "control/startup.h"
#include "host/common/options/option_text.h"
#include "host/common/stop_requests.h"
#include "host/headless/capture_options.h"
#include "host/headless/capture_run.h"

int main(int argc, char** argv) {
  const CommandLine line = ReadCaptureCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.What) {
    case CommandLine::Action::Help:
      std::fputs(CaptureUsage().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::puts(CaptureVersion);
      return 0;
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "rovuruva-capture: %s\n", ShownText(line.Error).c_str());
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  CatchStopRequests(EarlyStop::Hold);
  TreatWriteSignalsAsErrors();
  try {
    return RunCapture(IntroMain, line.Options);
  } catch (const std::bad_alloc&) {
    // The outputs begun and the temporary folder are gone with the stack.
    std::fputs("rovuruva-capture: out of memory\n", stderr);
    return 1;
  }
}
