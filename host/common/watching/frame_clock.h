// The machine's frames as a recording counts them: one for every 359,200 dots the clock
// crosses, whatever the program was doing (a retrace wait or a delay), at the VGA's exact rate.
#pragma once

#include <cstdint>

#include "pc/host.h"

// The VGA's frame rate as the exact fraction 25,175,000 / 359,200, reduced.
constexpr uint64_t VideoRateNumerator = 125875;
constexpr uint64_t VideoRateDenominator = 1796;
static_assert(VideoRateNumerator * pc::DotsPerFrame == VideoRateDenominator * pc::DotsPerSecond);

// What is drawn at machine time `dots` is first seen in this frame (counted from 0): frame n
// shows the screen as it stands when the clock crosses boundary n + 1.
inline uint64_t FrameOfDots(uint64_t dots) { return dots / pc::DotsPerFrame; }

// The frame that shows the screen as it stands at machine time `dots`: the one the clock is
// in, or on a frame boundary (where every retrace wait returns) the one ending there.
inline uint64_t FrameShowing(uint64_t dots) { return dots == 0 ? 0 : (dots - 1) / pc::DotsPerFrame; }

// The frame that shows the screen as retrace wait `count` returns at machine time `dots`;
// retrace 0, the program's first safe point (before any wait), is the first frame's.
inline uint64_t FrameOfRetrace(uint32_t count, uint64_t dots) { return count == 0 ? 0 : FrameShowing(dots); }

// Frames a run of `endDots` machine time gives: one per frame boundary the clock crossed, and
// one more that shows the screen as the program left it (the last fade step lands after the
// last retrace, and the credits stay on the screen).
inline uint64_t VideoFramesOfRun(uint64_t endDots) { return FrameOfDots(endDots) + 1; }

// The frame on the screen at machine time `dots`: while the program runs, the one showing
// the screen as it stands; once it has ended there, the last one a recording of the run
// holds (the screen as the program left it).
inline uint64_t FrameOnScreen(uint64_t dots, bool ended) {
  return ended ? VideoFramesOfRun(dots) - 1 : FrameShowing(dots);
}

// Where frame `frame` starts, in whole milliseconds (rounded down).
inline uint64_t FrameMilliseconds(uint64_t frame) {
  return frame * VideoRateDenominator * 1000 / VideoRateNumerator;
}

// The frames that fill `centiseconds` hundredths of a second, rounded up (5 s: 351 frames).
inline uint64_t FramesOfCentiseconds(uint64_t centiseconds) {
  return (centiseconds * VideoRateNumerator + 100 * VideoRateDenominator - 1) / (100 * VideoRateDenominator);
}
