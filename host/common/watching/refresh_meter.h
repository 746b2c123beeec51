// A display's refreshes measured from the moments a loop woke after each of them (vsync on):
// late by the system's wake-up delay (less than a period), never early, and now and then a
// refresh missed. The period is a least-squares line through the earlier half of the last
// `window` wake-ups, the phase the earliest of the last few seconds' against that line, so a
// display whose clock is a little off is followed, not assumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/watching/presentation.h"

class RefreshMeter {
 public:
  // `nominalHertz`: the rate the system says (0 when it does not: 60 is assumed until measured);
  // `window`: the wake-ups the line is fitted through (480: 8 s at 60 Hz).
  explicit RefreshMeter(double nominalHertz, size_t window = 480);

  // The loop woke at machine time `dots` after a refresh.
  void Woke(uint64_t dots);

  // The refreshes as measured so far, refresh 0 the latest one woken after (its moment, not
  // the wake-up's): RefreshMoment(1, Timing()) is the next refresh's moment.
  RefreshTiming Timing() const;
  double Hertz() const { return static_cast<double>(pc::DotsPerSecond) / period_; }
  double PeriodDots() const { return period_; }

 private:
  void Fit();

  size_t window_;
  double period_;              // dots
  double line_ = 0;            // the fitted moment of refresh `index_` (dots)
  uint64_t index_ = 0;         // refreshes since the first wake-up
  std::vector<double> indices_, moments_;  // the last wake-ups, oldest first
  bool started_ = false;
};
