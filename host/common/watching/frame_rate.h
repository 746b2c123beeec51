// A video's own frame rate, and which of the machine's frames each of its frames shows: the
// video is a display refreshing at its rate from the run's start (presentation.h), so frame k
// (k / rate seconds in) shows the last frame the VGA finished by then, as a paced window
// does; blended, frame k mixes every machine frame that begins while it is shown. At the
// machine's own rate the two are one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/watching/frame_clock.h"
#include "host/common/watching/presentation.h"

struct FrameRate {
  uint64_t Numerator = VideoRateNumerator;  // frames per second, as a fraction
  uint64_t Denominator = VideoRateDenominator;
  bool IsMachines() const { return Numerator == VideoRateNumerator && Denominator == VideoRateDenominator; }
  // For ffmpeg's -framerate: "125875/1796", "60/1".
  std::string Text() const { return std::to_string(Numerator) + "/" + std::to_string(Denominator); }
  // The frames in two seconds, rounded: a key frame's distance.
  uint64_t TwoSeconds() const { return (2 * Numerator + Denominator / 2) / Denominator; }
};

// "70.086" (the machine's own rate, exactly), "60", "50", "30"; false for anything else.
bool ParseFrameRate(const std::string& text, FrameRate& rate);

// The video's frames as a display's refreshes, the first at the run's start.
inline RefreshTiming VideoTiming(const FrameRate& rate) { return RefreshTiming{rate.Numerator, rate.Denominator, 0}; }

// The machine frame (from 0) that video frame `k` shows.
inline uint64_t MachineFrameOf(uint64_t k, const FrameRate& rate) {
  return PacedFrame(RefreshMoment(k, VideoTiming(rate)));
}

// The video frames that `machineFrames` of the machine's last: the whole time, rounded up.
inline uint64_t VideoFramesOf(uint64_t machineFrames, const FrameRate& rate) {
  const uint64_t num = machineFrames * VideoRateDenominator * rate.Numerator;
  const uint64_t den = VideoRateNumerator * rate.Denominator;
  return (num + den - 1) / den;
}

// Takes the machine's frames in order and hands on the video's, each as it is complete.
class FrameRateConverter {
 public:
  FrameRateConverter(const FrameRate& rate, bool blend, size_t frameBytes)
      : rate_(rate), blend_(blend), sum_(blend ? frameBytes : 0) {}

  // Machine frame `machineFrames()` looks like `frame`. Calls `emit(bytes)` for every video
  // frame that is complete with it; false as soon as emit does.
  template <typename Emit>
  bool Feed(const uint8_t* frame, size_t bytes, Emit emit);
  // The machine's frames have ended: a blended frame begun and not yet complete goes out.
  template <typename Emit>
  bool Flush(Emit emit);

  uint64_t VideoFrames() const { return next_; }

 private:
  bool Mix(const uint8_t* frame, size_t bytes);
  const uint8_t* Mixed();

  FrameRate rate_;
  bool blend_;
  uint64_t machine_ = 0;  // machine frames fed
  uint64_t next_ = 0;     // video frames handed on
  std::vector<uint32_t> sum_;
  std::vector<uint8_t> mixed_;
  uint32_t mixedCount_ = 0;
};

template <typename Emit>
bool FrameRateConverter::Feed(const uint8_t* frame, size_t bytes, Emit emit) {
  const uint64_t m = machine_++;
  if (!blend_) {
    // Every video frame whose moment falls in this machine frame shows it.
    while (MachineFrameOf(next_, rate_) == m) {
      if (!emit(frame)) return false;
      ++next_;
    }
    return true;
  }
  // Blended: frame next_ takes the machine frames that begin while it is shown.
  Mix(frame, bytes);
  const RefreshTiming timing = VideoTiming(rate_);
  if (BlendedFrames(RefreshMoment(next_, timing), RefreshMoment(next_ + 1, timing)).End() == m + 1) {
    ++next_;
    return emit(Mixed());
  }
  return true;
}

template <typename Emit>
bool FrameRateConverter::Flush(Emit emit) {
  if (!blend_ || mixedCount_ == 0) return true;
  ++next_;
  return emit(Mixed());
}
