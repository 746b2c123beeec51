// What a viewer's seek costs: the machine started again and brought, without pacing and with
// the run's input log, to a frame anywhere in the run, the song along with it, and the first
// frame's sound after it pulled. The first seek of a fresh process far ahead, issued once the
// first half second has been shown at the wall clock's pace (a viewer's first key comes no
// sooner), while the song's tape is being rendered ahead; the worst case, the same seek at
// once on a tape just begun; the same seek again; then seeks spread over the whole run (the
// Esc near its end replayed or taken back), in a shuffled order, after the run was watched.
// Run by hand: ninja -C build seek_bench && build/bench/seek_bench [gus|sb|none]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "control/startup.h"
#include "host/common/watching/replay_session.h"
#include "host/common/watching/viewer.h"
#include "host/headless/scripted_viewer.h"
#include "pc/host.h"
#include "pc/sound_engine.h"

namespace {

constexpr uint32_t EscAt = 8500;
constexpr uint32_t MusicStarts = 64;  // the retrace the module is loaded and the song starts

// A viewer who presses Esc on the last page.
class WatchingHost : public ScriptedViewer {
 public:
  using ScriptedViewer::ScriptedViewer;

 protected:
  void AtRetrace(uint32_t count) override {
    if (count == EscAt) ViewerOf().IntroKey(0x01);
  }
};

// A viewer watching at the wall clock's pace, as the window shows the frames: the host's
// pacing on the real clock.
class PacedHost : public ScriptedViewer {
 public:
  using ScriptedViewer::ScriptedViewer;
  double WallMs() override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  void WaitFor(double ms) override { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

ViewerScreen NoScreen;

// The run from the start to `frames`, shown at the wall clock's pace.
void Watch(Viewer& viewer, const pc::MachineSettings& settings, uint32_t frames) {
  ReplaySession& session = viewer.Session();
  session.SeekTo(0);
  PacedHost host(viewer);
  host.StopAt = frames;
  host.Host.BeginRun();
  pc::RunProgram(IntroMain, host.Host, viewer.RunSettings(settings));
}

// A run past the song's start without a tape: the tape kept so far is thrown away.
void ThrowTapeAway(Viewer& viewer, const pc::MachineSettings& settings) {
  ReplaySession& session = viewer.Session();
  session.SeekTo(0);
  ScriptedViewer host(viewer);
  host.StopAt = MusicStarts + 1;
  host.Host.BeginRun();
  pc::MachineSettings run = viewer.RunSettings(settings);
  run.SongTape = false;
  pc::RunProgram(IntroMain, host.Host, run);
}

// A seek to `target`, to the moment the frame after it is shown and its sound pulled.
double SeekMs(Viewer& viewer, const pc::MachineSettings& settings, uint32_t target) {
  ReplaySession& session = viewer.Session();
  const auto start = std::chrono::steady_clock::now();
  session.SeekTo(target);
  ScriptedViewer host(viewer);
  host.StopAt = target + 1;
  host.Host.BeginRun();
  pc::RunProgram(IntroMain, host.Host, viewer.RunSettings(settings));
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

  // The first seek of the process, far ahead (page 30, the song not played before), half a
  // second after the scene and its song began (the notice before it lasts 0.9 s).
  constexpr uint32_t Shown = MusicStarts + 35, Far = 8460;
  Watch(viewer, settings, Shown);
  const double first = SeekMs(viewer, settings, Far);
  // The worst case: the same seek at once on a new tape (a run without one threw it away), as
  // a key pressed before the song has started.
  ThrowTapeAway(viewer, settings);
  const double atOnce = SeekMs(viewer, settings, Far);
  // The same seek again: the song now read from its tape, so what is left is the machine's.
  const double again = SeekMs(viewer, settings, Far);

  // The run watched once to its end (Esc on the last page), then seeks all over it.
  session.SeekTo(0);
  WatchingHost watched(viewer);
  watched.Host.BeginRun();
  pc::RunProgram(IntroMain, watched.Host, viewer.RunSettings(settings));

  // What the tape holds after the run watched to its end: its bytes against the same song
  // uncoded (for the Ultrasound 44,100 frames of 4 bytes: 176,400 bytes a second).
  const pc::SongTapeExtent tape = pc::SettledSongTape();
  pc::SoundFormat format{};
  bool interpolates = false;
  pc::CurrentCard(format, interpolates);
  const double songSeconds = format.Rate ? static_cast<double>(tape.Frames) / format.Rate : 0;
  const double uncoded = songSeconds * format.Rate * static_cast<double>(format.FrameBytes());

  std::vector<uint32_t> targets;
  for (uint32_t t = 0; t <= 8700; t += 150) targets.push_back(t);
  std::shuffle(targets.begin(), targets.end(), std::mt19937(7));
  std::vector<double> times;
  for (uint32_t target : targets) times.push_back(SeekMs(viewer, settings, target));
  std::sort(times.begin(), times.end());
  std::printf("card %s: %zu seeks over retraces 0..8700 after the run was watched: median %.2f ms, max %.2f ms\n",
              card, times.size(), times[times.size() / 2], times.back());
  std::printf("card %s: first seek of the process to retrace %u, issued at retrace %u (half a second into the song): %.2f ms\n",
              card, Far, Shown, first);
  std::printf("card %s: the same seek at once on a new tape (the song rendered while it waits): %.2f ms\n", card, atOnce);
  std::printf("card %s: the same seek again, the song on its tape: %.2f ms\n", card, again);
  if (tape.Frames > 0)
    std::printf("card %s: the tape after the run: %.1f s of the song in %llu bytes, %.3f x its %.0f uncoded (%u B/s)\n",
                card, songSeconds, static_cast<unsigned long long>(tape.CodedBytes),
                static_cast<double>(tape.CodedBytes) / uncoded, uncoded,
                static_cast<unsigned>(format.Rate * format.FrameBytes()));
  return 0;
}
