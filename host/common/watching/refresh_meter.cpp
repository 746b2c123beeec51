#include "host/common/watching/refresh_meter.h"

#include <algorithm>
#include <cmath>

RefreshMeter::RefreshMeter(double nominalHertz, size_t window)
    : window_(window < 2 ? 2 : window),
      period_(static_cast<double>(pc::DotsPerSecond) / (nominalHertz > 0 ? nominalHertz : 60.0)) {}

void RefreshMeter::Woke(uint64_t dots) {
  const double moment = static_cast<double>(dots);
  if (started_) {
    // Counted from the last refresh's moment, not its wake-up: a wake-up is late by less than
    // a period, so whole periods beyond the first are refreshes missed.
    const double refreshes = std::floor((moment - line_) / period_ + 0.02);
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

namespace {

constexpr size_t RecentWakes = 240;

// A least-squares line of moments against indices through the wake-ups `use` keeps (moments
// taken from the first, to keep their digits): its slope, and its moment at index 0 the same
// way; false when too few are kept.
struct Line {
  double Slope = 0, AtZero = 0;
  double At(double index) const { return AtZero + Slope * index; }
};
bool Fitted(const std::vector<double>& indices, const std::vector<double>& moments, const std::vector<bool>& use,
            Line& line) {
  double n = 0, meanI = 0, meanM = 0;
  for (size_t i = 0; i < indices.size(); ++i)
    if (use[i]) {
      n += 1;
      meanI += indices[i];
      meanM += moments[i] - moments.front();
    }
  if (n < 8) return false;
  meanI /= n;
  meanM /= n;
  double cross = 0, square = 0;
  for (size_t i = 0; i < indices.size(); ++i)
    if (use[i]) {
      cross += (indices[i] - meanI) * (moments[i] - moments.front() - meanM);
      square += (indices[i] - meanI) * (indices[i] - meanI);
    }
  if (!(square > 0 && cross > 0)) return false;
  line.Slope = cross / square;
  line.AtZero = meanM - line.Slope * meanI;
  return true;
}

}  // namespace

void RefreshMeter::Fit() {
  const size_t n = indices_.size();
  // The line through all the wake-ups, then again through the earlier half of them against it:
  // a late wake-up says little about when its refresh was. The latest refresh is on that
  // line, moved down to the earliest of the recent wake-ups against it (the others were only
  // later).
  std::vector<bool> use(n, true);
  Line line;
  if (Fitted(indices_, moments_, use, line)) {
    std::vector<double> residuals(n);
    for (size_t i = 0; i < n; ++i) residuals[i] = moments_[i] - moments_.front() - line.At(indices_[i]);
    std::vector<double> sorted = residuals;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const double median = sorted[n / 2];
    for (size_t i = 0; i < n; ++i) use[i] = residuals[i] <= median;
    Line lower;
    if (Fitted(indices_, moments_, use, lower)) {
      period_ = lower.Slope;
      // The phase from the last four seconds or so: near enough that the slope's own error
      // does not carry far, many enough that one of them was woken nearly on time.
      double earliest = 0;
      bool any = false;
      for (size_t i = n > RecentWakes ? n - RecentWakes : 0; i < n; ++i) {
        const double residual = moments_[i] - moments_.front() - lower.At(indices_[i]);
        earliest = any ? std::min(earliest, residual) : residual;
        any = true;
      }
      line_ = moments_.front() + lower.At(static_cast<double>(index_)) + earliest;
      return;
    }
  }
  // Too few wake-ups for a line: the nominal period through the earliest of them.
  double earliest = moments_.back();
  for (size_t i = 0; i < n; ++i)
    earliest = std::min(earliest, moments_[i] - (indices_[i] - static_cast<double>(index_)) * period_);
  line_ = earliest;
}

RefreshTiming RefreshMeter::Timing() const {
  return MeasuredRefreshTiming(Hertz(), line_ > 0 ? static_cast<uint64_t>(line_) : 0);
}
