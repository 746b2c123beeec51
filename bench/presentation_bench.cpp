// The whole presentation on the headless machine: Esc once page 30 has arrived, then the
// closing and the credits. Runs it repeatedly for about two seconds and reports the fastest
// and the median run, retraces simulated per second and the ratio to real time.
//   presentation_bench [seconds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "control/startup.h"
#include "host/headless/capture_host.h"
#include "pc/host.h"

namespace {

constexpr uint32_t EscAfterPageThirty = 8500;  // page 30's swarm arrives at 8459

}  // namespace

int main(int argc, char** argv) {
  const double budget = argc > 1 ? std::atof(argv[1]) : 2.0;
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  settings.Seeded = true;
  std::vector<double> seconds;
  uint32_t retraces = 0;
  const auto begun = std::chrono::steady_clock::now();
  do {
    CaptureHost host;
    host.Keys.Add(ScriptedKey{EscMakeCode, EscAfterPageThirty});
    const auto start = std::chrono::steady_clock::now();
    const int code = pc::RunProgram(IntroMain, host, settings);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    retraces = pc::RetraceCount();
    if (code != 0) {
      std::fprintf(stderr, "presentation_bench: the intro ended with exit code %d, not 0\n", code);
      return 1;
    }
  } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count() < budget ||
           seconds.size() < 5);
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  const double realSeconds = static_cast<double>(retraces) * pc::DotsPerFrame / pc::DotsPerSecond;
  std::printf("FullPresentation: %zu runs of %u retraces (%.1f s of real time)\n", seconds.size(), retraces,
              realSeconds);
  std::printf("  fastest %.2f ms, median %.2f ms\n", seconds.front() * 1e3, median * 1e3);
  std::printf("  %.0f retraces/s, %.0f x real time (median run)\n", retraces / median, realSeconds / median);
  return 0;
}
