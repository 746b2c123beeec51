// What a viewer's seek costs: the machine started again and brought, without pacing and with
// the run's input log, to a frame anywhere in the run, the song along with it. Seeks spread
// over the whole run (the Esc near its end replayed or taken back), in a shuffled order,
// after the run has been watched once; and the first seek of a process far ahead, where the
// song has not been played yet and is rendered on the way.
// Run by hand: ninja -C build seek_bench && build/bench/seek_bench [gus|sb|none]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "control/startup.h"
#include "host/common/replay_session.h"
#include "host/common/viewer.h"
#include "host/headless/viewer_host.h"
#include "pc/host.h"

namespace {

constexpr uint32_t EscAt = 8500;

// A viewer who presses Esc on the last page.
class WatchingHost : public HeadlessViewerHost {
 public:
  using HeadlessViewerHost::HeadlessViewerHost;

 protected:
  void AtRetrace(uint32_t count) override {
    if (count == EscAt) ViewerOf().IntroKey(0x01);
  }
};

ViewerScreen NoScreen;

double SeekMs(Viewer& viewer, const pc::MachineSettings& settings, uint32_t target) {
  ReplaySession& session = viewer.Session();
  const auto start = std::chrono::steady_clock::now();
  session.SeekTo(target);
  viewer.BeginRun();
  HeadlessViewerHost host(viewer);
  host.StopAt = target > 0 ? target : 1;
  pc::RunProgram(IntroMain, host, session.Settings(settings));
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const char* card = argc > 1 ? argv[1] : "gus";
  unsetenv("ULTRASND");
  unsetenv("BLASTER");
  if (std::strcmp(card, "gus") == 0) setenv("ULTRASND", "240,3,3,5,5", 1);
  else if (std::strcmp(card, "sb") == 0) setenv("BLASTER", "A220 I7 D1 T3", 1);
  else if (std::strcmp(card, "none") != 0) {
    std::fprintf(stderr, "seek_bench: the card is gus, sb or none, not '%s'\n", card);
    return 2;
  }
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  ReplaySession session(2026);
  Viewer viewer(session, NoScreen);

  // The first seek of the process, far ahead: page 30, the song not played before.
  const double cold = SeekMs(viewer, settings, 8460);
  // The same seek again: the song now read from its tape, so what is left is the machine's.
  const double again = SeekMs(viewer, settings, 8460);

  // The run watched once to its end (Esc on the last page), then seeks all over it.
  session.SeekTo(0);
  viewer.BeginRun();
  WatchingHost watched(viewer);
  pc::RunProgram(IntroMain, watched, session.Settings(settings));

  std::vector<uint32_t> targets;
  for (uint32_t t = 0; t <= 8700; t += 150) targets.push_back(t);
  std::shuffle(targets.begin(), targets.end(), std::mt19937(7));
  std::vector<double> times;
  for (uint32_t target : targets) times.push_back(SeekMs(viewer, settings, target));
  std::sort(times.begin(), times.end());
  std::printf("card %s: %zu seeks over retraces 0..8700 after the run was watched: median %.2f ms, max %.2f ms\n",
              card, times.size(), times[times.size() / 2], times.back());
  std::printf("card %s: first seek of the process to retrace 8460 (song rendered on the way): %.2f ms\n", card,
              cold);
  std::printf("card %s: the same seek again, the song from its tape: %.2f ms (the song's rendering: %.2f ms)\n",
              card, again, cold - again);
  return 0;
}
