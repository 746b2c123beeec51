// The whole presentation on the headless machine: Esc once page 30 has arrived, then the
// closing and the credits. Reports retraces simulated per second and the ratio to real time.
#include <benchmark/benchmark.h>

#include "control/startup.h"
#include "host/headless/capture_host.h"
#include "pc/host.h"

namespace {

constexpr uint32_t EscAfterPageThirty = 8500;  // page 30's swarm arrives at 8459

void FullPresentation(benchmark::State& state) {
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  settings.Seeded = true;
  uint64_t retraces = 0;
  for (auto _ : state) {
    CaptureHost host;
    host.Keys.Add(ScriptedKey{0x01, EscAfterPageThirty});
    const int code = pc::RunProgram(IntroMain, host, settings);
    if (code != 0) state.SkipWithError("the intro did not end with exit code 0");
    retraces += pc::RetraceCount();
  }
  state.counters["retraces/s"] = benchmark::Counter(static_cast<double>(retraces), benchmark::Counter::kIsRate);
  state.counters["x real time"] = benchmark::Counter(
      static_cast<double>(retraces) * pc::DotsPerFrame / pc::DotsPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(FullPresentation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
