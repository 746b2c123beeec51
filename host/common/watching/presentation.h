// How a display's refreshes show the machine's 70.086 frames a second: the mode's words, the
// choice `auto` makes from the display's rate, and, for each refresh, the machine frame it
// shows (paced), the frames it mixes (blend), or the moment a frame goes out on its own
// (exact). Everything is in machine time (dots): a display's refresh k begins at its phase
// plus k periods. The capture's video frames are refreshes of a display at the video's rate
// and phase 0, so a video and a window at the same rate show the same frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/host.h"

enum class PresentMode {
  Exact,  // each machine frame at its own time, vsync off
  Paced,  // vsync on: each refresh shows the last machine frame begun by its moment
  Blend,  // vsync on: each refresh mixes the machine frames that begin while it is shown
  Auto,   // exact on a display at 70.086 Hz or a multiple (within 0.5 %), else paced
};

// "exact", "paced", "blend" or "auto"; false, `mode` untouched, for anything else.
bool ParsePresentMode(std::string_view text, PresentMode& mode);
// The word for `mode`, as ParsePresentMode reads it.
const char* PresentModeName(PresentMode mode);
// What the option takes, for its refusal: "exact, paced, blend or auto".
std::string PresentModeWords();

// The machine's frame rate in hertz, for comparing a display's with.
constexpr double MachineHertz = static_cast<double>(pc::DotsPerSecond) / pc::DotsPerFrame;

// True when `hertz` is within 0.5 % of 70.086 Hz x k for a whole k of 1 or more.
bool NearMachineMultiple(double hertz);
// The mode a display refreshing at `hertz` gets when `asked` is: auto becomes exact near
// 70.086 Hz x k, and on a display whose rate is unknown (0: today's presentation), else
// paced; the other modes stay as they are.
PresentMode ChosenPresentMode(PresentMode asked, double hertz);

// A display's refreshes in machine time: `Numerator / Denominator` a second, refresh 0 at
// `PhaseDots`.
struct RefreshTiming {
  uint64_t Numerator = 60;
  uint64_t Denominator = 1;
  uint64_t PhaseDots = 0;
};
// A measured rate (to a thousandth of a hertz) and phase. `hertz` must be above 0.
RefreshTiming MeasuredRefreshTiming(double hertz, uint64_t phaseDots);

// Where refresh `k` begins, in dots (rounded down).
inline uint64_t RefreshMoment(uint64_t k, const RefreshTiming& timing) {
  return timing.PhaseDots + k * pc::DotsPerSecond * timing.Denominator / timing.Numerator;
}

// Paced: the machine frame a refresh beginning at `dots` shows, the last one begun by then.
inline uint64_t PacedFrame(uint64_t dots) { return dots / pc::DotsPerFrame; }

// Blend: the machine frames a refresh from `fromDots` to `toDots` mixes, each with the weight
// 1 / Count: those that begin from the one under way at its start up to the last begun before
// the next refresh; on a display faster than the machine, a refresh in which none begins
// shows the one under way alone.
struct BlendSpan {
  uint64_t First = 0;
  uint64_t Count = 1;
  uint64_t End() const { return First + Count; }
  double Weight() const { return 1.0 / static_cast<double>(Count); }
};
inline BlendSpan BlendedFrames(uint64_t fromDots, uint64_t toDots) {
  const uint64_t first = PacedFrame(fromDots), end = PacedFrame(toDots);
  return BlendSpan{first, end > first ? end - first : 1};
}
// One byte of a blend: the sum of the span's `count` bytes, shared out and rounded.
inline uint8_t MixedByte(uint32_t sum, uint32_t count) {
  return static_cast<uint8_t>((sum + count / 2) / count);
}

// Exact: the moment machine frame `frame` goes out on its own, as it begins.
inline uint64_t ExactMoment(uint64_t frame) { return frame * pc::DotsPerFrame; }
