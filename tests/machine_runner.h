// Runs a piece of the intro, or the whole of it, on a fresh headless machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/headless/capture_host.h"
#include "pc/host.h"

struct RunResult {
  int ExitCode = 0;
  std::vector<pc::TraceEvent> Trace;
  std::vector<std::string> Console;
};

// The body runs as the program; keys and stops come from the host's script.
RunResult RunWithHost(const std::function<void()>& body, CaptureHost& host,
                      pc::MachineSettings settings = {});
RunResult RunOnMachine(const std::function<void()>& body, pc::MachineSettings settings = {});

// The retrace at which the n-th (from 0) event of that name began, or -1.
int EventRetrace(const RunResult& run, const std::string& event, int occurrence = 0);
