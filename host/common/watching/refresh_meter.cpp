#include "host/common/watching/refresh_meter.h"

#include <algorithm>
#include <cmath>

RefreshMeter::RefreshMeter(double nominalHertz, size_t window)
    : window_(window < 2 ? 2 : window),
      period_(static_cast<double>(pc::DotsPerSecond) / (nominalHertz > 0 ? nominalHertz : 60.0)) {}

void RefreshMeter::Woke(uint64_t dots) {
  const double moment = static_cast<double>(dots);
  if (started_) {
    // A wake-up more than a period after the last: the refreshes between were missed.
    const double refreshes = std::round((moment - moments_.back()) / period_);
    index_ += refreshes < 1 ? 1 : static_cast<uint64_t>(refreshes);
  }
  started_ = true;
  indices_.push_back(static_cast<double>(index_));
  moments_.push_back(moment);
  if (indices_.size() > window_) {
    indices_.erase(indices_.begin());
    moments_.erase(moments_.begin());
  }
  Fit();
}

void RefreshMeter::Fit() {
  const size_t n = indices_.size();
  if (n >= 8) {
    double meanI = 0, meanM = 0;
    for (size_t i = 0; i < n; ++i) {
      meanI += indices_[i];
      meanM += moments_[i] - moments_.front();
    }
    meanI /= n;
    meanM /= n;
    double cross = 0, square = 0;
    for (size_t i = 0; i < n; ++i) {
      cross += (indices_[i] - meanI) * (moments_[i] - moments_.front() - meanM);
      square += (indices_[i] - meanI) * (indices_[i] - meanI);
    }
    if (square > 0 && cross > 0) period_ = cross / square;
  }
  // The line through the earliest wake-up: the others were only later.
  double earliest = moments_.back();
  for (size_t i = 0; i < n; ++i)
    earliest = std::min(earliest, moments_[i] - (indices_[i] - static_cast<double>(index_)) * period_);
  line_ = earliest;
}

RefreshTiming RefreshMeter::Timing() const {
  return MeasuredRefreshTiming(Hertz(), line_ > 0 ? static_cast<uint64_t>(line_) : 0);
}
