/*
 * Passes a body to pc::RunProgram through one file-wide pointer, so only one run may be under way
 * at a time, and gathers its results into a RunResult.
 */
#include "tests/machine_runner.h"

namespace {

const std::function<void()>* Body = nullptr;
void RunBody() { (*Body)(); }

}  // namespace

RunResult RunWithHost(const std::function<void()>& body, CaptureHost& host, pc::MachineSettings settings) {
  // The intro reads its own file from the folder it runs from.
  if (settings.Directory == ".") settings.Directory = ROVURUVA_RUN_DIR;
  RunResult result;
  Body = &body;
  // The caller's own log pointer is put back after the run, since the host must not keep pointing
  // at this local result.
  std::vector<pc::TraceEvent>* const kept = host.TraceLog;
  host.TraceLog = &result.Trace;
  result.ExitCode = pc::RunProgram(RunBody, host, settings);
  host.TraceLog = kept;
  result.Console = host.ConsoleLines();
  return result;
}

RunResult RunOnMachine(const std::function<void()>& body, pc::MachineSettings settings) {
  CaptureHost host;
  return RunWithHost(body, host, settings);
}

int EventRetrace(const RunResult& run, const std::string& event, int occurrence) {
  for (const pc::TraceEvent& traced : run.Trace) {
    if (traced.Kind != event) continue;
    // With occurrence 1, the first match lowers it to 0 and the second is returned.
    if (occurrence-- > 0) continue;
    return static_cast<int>(traced.Retrace);
  }
  return -1;
}
