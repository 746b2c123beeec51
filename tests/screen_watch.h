// What a viewer sees of a run: at every move of the machine's clock the display as it then
// stands (the DAC always, the graphics memory while asked for), and the screen at each named
// event of the trace. A frame boundary shows what the move that crossed it found, as a
// video capture counts frames.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "control/startup.h"
#include "pc/host.h"
#include "tests/machine_runner.h"

using DacState = std::array<std::array<uint8_t, 3>, 256>;

struct Sight {
  uint64_t Dots = 0;       // the clock after the move
  uint32_t Retraces = 0;   // retrace waits that had returned before it
  DacState Dac{};
  std::vector<uint8_t> Graphics;  // 320 x 200, or empty while graphics are not kept

  uint8_t Pixel(int x, int y) const { return Graphics[320 * y + x]; }
};

struct Mark {
  std::string Event;
  uint32_t Retraces = 0;
  size_t Next = 0;  // the first sight after the event
  std::vector<uint8_t> Graphics;
  DacState Dac{};
};

inline DacState ReadDac() {
  DacState dac;
  const pc::DisplayView view = pc::Display();
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) dac[i][c] = view.Dac[i][c];
  return dac;
}

inline std::vector<uint8_t> ReadGraphics() {
  const pc::DisplayView view = pc::Display();
  return std::vector<uint8_t>(view.Graphics, view.Graphics + 64000);
}

class ScreenWatch : public CaptureHost {
 public:
  std::vector<Sight> Sights;
  std::vector<Mark> Marks;
  // Graphics are kept from an event named in KeepFrom to one named in KeepUntil, and from
  // retrace KeepFromRetrace on when that is not 0.
  std::set<std::string> KeepFrom, KeepUntil;
  uint32_t KeepFromRetrace = 0;

  void ClockAdvanced(uint64_t now) override {
    CaptureHost::ClockAdvanced(now);
    Sight sight;
    sight.Dots = now;
    sight.Retraces = pc::RetraceCount();
    sight.Dac = ReadDac();
    if (keeping_ || (KeepFromRetrace != 0 && sight.Retraces >= KeepFromRetrace)) sight.Graphics = ReadGraphics();
    Sights.push_back(std::move(sight));
  }

  void Traced(const pc::TraceEvent& event) override {
    CaptureHost::Traced(event);
    const std::string name(event.Kind);
    if (KeepFrom.count(name)) keeping_ = true;
    if (KeepUntil.count(name)) keeping_ = false;
    Mark mark;
    mark.Event = name;
    mark.Retraces = pc::RetraceCount();
    mark.Next = Sights.size();
    mark.Graphics = ReadGraphics();
    mark.Dac = ReadDac();
    Marks.push_back(std::move(mark));
  }

  // The n-th (from 0) mark of that name, or nullptr.
  const Mark* Find(const std::string& event, int occurrence = 0) const {
    for (const Mark& mark : Marks)
      if (mark.Event == event && occurrence-- == 0) return &mark;
    return nullptr;
  }

  // What frame boundary `frame` showed: the first sight whose move crossed it.
  const Sight* AtFrame(uint64_t frame) const {
    for (const Sight& sight : Sights)
      if (sight.Dots >= frame * pc::DotsPerFrame) return &sight;
    return nullptr;
  }

 private:
  bool keeping_ = false;
};

// The whole intro under the watch, seeded so that the swarm takes known shapes; Esc after
// `escAt` retraces (0: never), the run cut after `stopAfter` retraces (0: to its end).
inline int WatchIntro(ScreenWatch& watch, uint32_t seed, uint32_t escAt, uint32_t stopAfter = 0) {
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  settings.Seeded = true;
  settings.Seed = seed;
  if (escAt != 0) watch.Keys.Add(ScriptedKey{0x01, escAt});
  watch.StopAfter = stopAfter;
  return pc::RunProgram(IntroMain, watch, settings);
}
