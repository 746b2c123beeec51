#include "tests/machine_runner.h"

#include <cstdlib>

namespace {

std::vector<std::string>* Lines = nullptr;
const std::function<void()>* Body = nullptr;
CaptureHost* Watching = nullptr;

// The host sees the trace as the capture tool's does.
void Collect(const std::string& line) {
  Lines->push_back(line);
  Watching->SeeTrace(line);
}
void RunBody() { (*Body)(); }

}  // namespace

RunResult RunWithHost(const std::function<void()>& body, CaptureHost& host, pc::MachineSettings settings) {
  // The intro reads its own file from the folder it runs from.
  if (settings.Directory == ".") settings.Directory = ROVURUVA_RUN_DIR;
  RunResult result;
  Lines = &result.Trace;
  Body = &body;
  Watching = &host;
  pc::SetTraceSink(Collect);
  result.ExitCode = pc::RunProgram(RunBody, host, settings);
  pc::SetTraceSink(nullptr);
  result.Console = host.ConsoleLines();
  return result;
}

RunResult RunOnMachine(const std::function<void()>& body, pc::MachineSettings settings) {
  CaptureHost host;
  return RunWithHost(body, host, settings);
}

int EventRetrace(const RunResult& run, const std::string& event, int occurrence) {
  const std::string key = "\"event\": \"" + event + "\"";
  for (const std::string& line : run.Trace) {
    if (line.find(key) == std::string::npos) continue;
    if (occurrence-- > 0) continue;
    return std::atoi(line.c_str() + line.find(':') + 1);
  }
  return -1;
}
