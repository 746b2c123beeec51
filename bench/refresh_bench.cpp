// The presentation rule on simulated displays: 60, 75, 120, 144, 165 Hz and one at the
// machine's 70.086 Hz, each with its clock 0.1 % slow and 0.1 % fast, the loop woken late
// after every refresh (up to 1 ms, one wake-up in fifty up to 4 ms more; seeded). For each
// mode: the largest error between a refresh's moment and the moment of the frame it shows,
// how often a frame is shown a different number of times from the usual (a drop or a repeat)
// and how evenly, and the share of frames that tear. Then the sound: samples produced per
// machine second against those due, the drift over a whole run, and the device's buffer.
//   refresh_bench [seed]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/common/watching/sound_clock.h"
#include "host/common/watching/presentation.h"
#include "host/common/watching/refresh_meter.h"
#include "host/sdl/sdl_audio.h"

namespace {

constexpr uint64_t RunRetraces = 8700;  // a whole run, page 30 and the credits
constexpr uint64_t RunDots = RunRetraces * pc::DotsPerFrame;
constexpr double DotsPerMs = pc::DotsPerSecond / 1000.0;
// The vertical blank's share of a refresh (45 of 1,125 lines at 1080p): a frame handed over
// with vsync off outside it tears.
constexpr double BlankShare = 45.0 / 1125.0;

struct Display {
  const char* Name;
  double Hertz;     // what it is sold as
  int SdlHertz;     // what SDL says (whole hertz)
};

struct Result {
  double WorstMs = 0;        // refresh moment against the moment of the frame it shows
  double WorstGuessMs = 0;   // the refresh's moment foretold against its true one (vsync), the first 5 s
  double WorstLaterMs = 0;   // the same after the first 5 s
  int FewestShown = 1 << 30, MostShown = 0;
  uint64_t Uneven = 0;       // frames shown other than the usual number of times
  uint64_t ClosestUneven = 0, FarthestUneven = 0;  // machine frames between two of them
  bool TwoInARow = false;    // two uneven frames next to each other
  double TearShare = 0;      // of the frames handed over (vsync off)
};

// What the refreshes showed: how often each machine frame was seen.
void CountShown(const std::vector<int>& shown, Result& r) {
  // The frames before the first shown and after the last are cut by the run's ends (and the
  // meter's first half second), with one more at each end.
  size_t from = 0, to = shown.size();
  while (from < to && shown[from] == 0) ++from;
  while (to > from && shown[to - 1] == 0) --to;
  from = std::min(from + 1, to);
  to = std::max(from, to - 1);
  std::map<int, uint64_t> counts;
  for (size_t m = from; m < to; ++m) ++counts[shown[m]];
  int usual = 0;
  uint64_t most = 0;
  for (const auto& [times, frames] : counts)
    if (frames > most) most = frames, usual = times;
  uint64_t last = 0;
  bool any = false;
  r.ClosestUneven = ~uint64_t{0};
  for (size_t m = from; m < to; ++m) {
    r.FewestShown = std::min(r.FewestShown, shown[m]);
    r.MostShown = std::max(r.MostShown, shown[m]);
    if (shown[m] == usual) continue;
    ++r.Uneven;
    if (any) {
      r.ClosestUneven = std::min<uint64_t>(r.ClosestUneven, m - last);
      r.FarthestUneven = std::max<uint64_t>(r.FarthestUneven, m - last);
      if (m - last == 1) r.TwoInARow = true;
    }
    any = true;
    last = m;
  }
  if (r.ClosestUneven == ~uint64_t{0}) r.ClosestUneven = 0;
}

struct Wakes {
  std::mt19937 Random;
  std::uniform_real_distribution<double> Late{0, DotsPerMs}, Rare{0, 1}, Long{0, 4 * DotsPerMs};
  explicit Wakes(uint32_t seed) : Random(seed) {}
  double Next() { return Late(Random) + (Rare(Random) < 0.02 ? Long(Random) : 0); }
};

// vsync on: after each refresh the loop wakes, measures, and hands over the next refresh's picture.
Result Vsynced(const Display& d, double clockError, PresentMode mode, uint32_t seed) {
  Wakes wakes(seed);
  const double period = pc::DotsPerSecond / (d.Hertz * (1 + clockError));
  const double phase = 0.37 * period;
  RefreshMeter meter(d.SdlHertz);
  std::vector<int> shown(RunRetraces, 0);
  Result r;
  for (uint64_t k = 0;; ++k) {
    const double moment = phase + k * period;  // refresh k's true moment
    const double next = moment + period;
    if (next >= RunDots) break;
    meter.Woke(static_cast<uint64_t>(moment + wakes.Next()));
    if (k < 30) continue;  // the meter's first half second
    const RefreshTiming timing = meter.Timing();
    const uint64_t guess = RefreshMoment(1, timing);
    double& worst = next < 5.0 * pc::DotsPerSecond ? r.WorstGuessMs : r.WorstLaterMs;
    worst = std::max(worst, std::fabs(guess - next) / DotsPerMs);
    double frameMoment = 0;
    if (mode == PresentMode::Paced) {
      const uint64_t frame = PacedFrame(guess);
      ++shown[frame];
      frameMoment = static_cast<double>(ExactMoment(frame));
    } else {
      const BlendSpan span = BlendedFrames(guess, RefreshMoment(2, timing));
      if (span.End() > RunRetraces) break;
      for (uint64_t m = span.First; m < span.End(); ++m) {
        ++shown[m];
        frameMoment += span.Weight() * ExactMoment(m);
      }
    }
    r.WorstMs = std::max(r.WorstMs, std::fabs(next - frameMoment) / DotsPerMs);
  }
  CountShown(shown, r);
  return r;
}

// vsync off: each machine frame handed over when the loop wakes for its moment; a refresh
// shows the last handed over before it begins, and one handed over mid-refresh tears.
Result Unsynced(const Display& d, double clockError, uint32_t seed) {
  Wakes wakes(seed);
  const double period = pc::DotsPerSecond / (d.Hertz * (1 + clockError));
  const double phase = 0.37 * period;
  std::vector<double> handed(RunRetraces);
  uint64_t torn = 0;
  for (uint64_t m = 0; m < RunRetraces; ++m) {
    handed[m] = ExactMoment(m) + wakes.Next();
    const double place = std::fmod(handed[m] - phase + 10 * period, period) / period;
    if (place < 1 - BlankShare) ++torn;
  }
  std::vector<int> shown(RunRetraces, 0);
  Result r;
  uint64_t m = 0;
  for (uint64_t k = 1;; ++k) {
    const double moment = phase + k * period;
    if (moment >= handed.back()) break;
    while (m + 1 < RunRetraces && handed[m + 1] <= moment) ++m;
    if (handed[m] > moment) continue;
    ++shown[m];
    r.WorstMs = std::max(r.WorstMs, (moment - ExactMoment(m)) / DotsPerMs);
  }
  CountShown(shown, r);
  r.TearShare = static_cast<double>(torn) / RunRetraces;
  return r;
}

Result Worse(const Result& a, const Result& b) {
  Result r = a;
  r.WorstMs = std::max(a.WorstMs, b.WorstMs);
  r.WorstGuessMs = std::max(a.WorstGuessMs, b.WorstGuessMs);
  r.WorstLaterMs = std::max(a.WorstLaterMs, b.WorstLaterMs);
  r.FewestShown = std::min(a.FewestShown, b.FewestShown);
  r.MostShown = std::max(a.MostShown, b.MostShown);
  r.Uneven = std::max(a.Uneven, b.Uneven);
  // A spacing needs two uneven frames in a run.
  r.ClosestUneven = a.Uneven > 1 && b.Uneven > 1 ? std::min(a.ClosestUneven, b.ClosestUneven)
                    : a.Uneven > 1              ? a.ClosestUneven
                                                : b.ClosestUneven;
  r.FarthestUneven = std::max(a.FarthestUneven, b.FarthestUneven);
  r.TwoInARow = a.TwoInARow || b.TwoInARow;
  r.TearShare = std::max(a.TearShare, b.TearShare);
  return r;
}

void PrintRow(const Display& d, const char* mode, const Result& r, bool vsync) {
  char uneven[64] = "none";
  if (r.Uneven == 1) std::snprintf(uneven, sizeof uneven, "1");
  else if (r.Uneven > 1)
    std::snprintf(uneven, sizeof uneven, "%llu, every %llu-%llu%s", static_cast<unsigned long long>(r.Uneven),
                  static_cast<unsigned long long>(r.ClosestUneven), static_cast<unsigned long long>(r.FarthestUneven),
                  r.TwoInARow ? " (2 in a row)" : "");
  char guess[24] = "-";
  if (vsync) std::snprintf(guess, sizeof guess, "%.2f / %.2f", r.WorstGuessMs, r.WorstLaterMs);
  char tear[24] = "none (vsync)";
  if (!vsync) std::snprintf(tear, sizeof tear, "%.1f %%", 100 * r.TearShare);
  std::printf("| %-10s | %-13s | %6.2f | %11s | %d-%d | %-28s | %-12s |\n", d.Name, mode, r.WorstMs, guess,
              r.FewestShown, r.MostShown, uneven, tear);
}

// The sound over a whole run, the loop waking as `mode` has it: every wake-up takes what
// the clock owes since the output began (as the capture's recorder and the window's device
// do), against a loop that adds each step's share, rounded, on its own.
void SoundRun(const Display& d, PresentMode mode, uint32_t rate, uint32_t seed) {
  Wakes wakes(seed);
  const double period = pc::DotsPerSecond / (d.Hertz * 1.001);
  SoundClock clock;
  clock.Start(pc::SoundFormat{rate, 2, 16}, 0);
  uint64_t stepped = 0;
  uint64_t last = 0;
  for (uint64_t k = 1;; ++k) {
    const double due = mode == PresentMode::Exact ? static_cast<double>(ExactMoment(k)) : k * period;
    const uint64_t now = static_cast<uint64_t>(due + wakes.Next());
    if (now >= RunDots) break;
    clock.Taken += clock.Owed(now);
    stepped += FramesDue(now - last, rate);
    last = now;
  }
  clock.Taken += clock.Owed(RunDots);
  stepped += FramesDue(RunDots - last, rate);
  const double seconds = static_cast<double>(RunDots) / pc::DotsPerSecond;
  const auto drift = static_cast<long long>(clock.Taken) - static_cast<long long>(FramesDue(RunDots, rate));
  const auto steppedDrift = static_cast<long long>(stepped) - static_cast<long long>(FramesDue(RunDots, rate));
  std::printf("| %-10s | %-5s | %5u | %10.3f | %10llu | %5lld | %+8lld |\n", d.Name, PresentModeName(mode), rate,
              clock.Taken / seconds, static_cast<unsigned long long>(clock.Taken), drift, steppedDrift);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t seed = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 34;
  const Display displays[] = {{"60 Hz", 60, 60},    {"75 Hz", 75, 75},    {"120 Hz", 120, 120},
                              {"144 Hz", 144, 144}, {"165 Hz", 165, 165}, {"70.086 Hz", MachineHertz, 70}};
  std::printf("A whole run: %llu retraces (%.1f s); displays 0.1 %% slow and 0.1 %% fast, the worse of the two;\n"
              "wake-ups late by 0-1 ms, 2 %% of them 0-4 ms more (seed %u); vsync off tears outside the\n"
              "vertical blank (%.1f %% of a refresh).\n\n",
              static_cast<unsigned long long>(RunRetraces), RunDots / static_cast<double>(pc::DotsPerSecond), seed,
              100 * BlankShare);
  std::printf("| display    | mode          | max error ms | foretold ms, first 5 s / later | shown | uneven frames | tearing |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Display& d : displays) {
    const PresentMode chosen = ChosenPresentMode(PresentMode::Auto, d.SdlHertz);
    for (PresentMode mode : {PresentMode::Exact, PresentMode::Paced, PresentMode::Blend, PresentMode::Auto}) {
      const PresentMode run = mode == PresentMode::Auto ? chosen : mode;
      Result r;
      if (run == PresentMode::Exact) r = Worse(Unsynced(d, -0.001, seed), Unsynced(d, 0.001, seed + 1));
      else r = Worse(Vsynced(d, -0.001, run, seed), Vsynced(d, 0.001, run, seed + 1));
      const std::string name = mode == PresentMode::Auto ? std::string("auto=") + PresentModeName(chosen)
                                                         : std::string(PresentModeName(mode));
      PrintRow(d, name.c_str(), r, run != PresentMode::Exact);
    }
  }
  std::printf("\nThe sound over the same run (the display 0.1 %% fast, the loop waking as the mode has it): frames\n"
              "taken per machine second and in all, their drift from those the machine's clock makes due over\n"
              "the run, and the drift of a loop that adds each step's own share, rounded, instead.\n\n");
  std::printf("| display    | mode  | rate  | per second | in all     | drift | stepwise |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Display& d : displays)
    for (PresentMode mode : {PresentMode::Exact, PresentMode::Paced})
      for (uint32_t rate : {44100u, 21739u}) SoundRun(d, mode, rate, seed);
  std::printf("\nThe window's audio device buffer (the sound's lag behind its picture beyond the device's own):\n\n");
  std::printf("| card rate | buffer frames | buffer ms | one machine frame ms |\n|---|---|---|---|\n");
  for (uint32_t rate : {21739u, 22050u, 44100u, 48000u}) {
    const uint16_t frames = SdlAudioBufferFrames(rate);
    std::printf("| %9u | %13u | %9.2f | %20.2f |\n", rate, static_cast<unsigned>(frames), 1000.0 * frames / rate,
                1000.0 / MachineHertz);
  }
  return 0;
}
