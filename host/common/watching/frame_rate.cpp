/*
 * Parses the accepted frame rates and blends machine frames: Mix adds their bytes into sums, which
 * Mixed turns into one picture and clears for the next.
 */
#include "host/common/watching/frame_rate.h"

bool ParseFrameRate(const std::string& text, FrameRate& rate) {
  if (text == "70.086") rate = FrameRate{};
  else if (text == "60") rate = FrameRate{60, 1};
  else if (text == "50") rate = FrameRate{50, 1};
  else if (text == "30") rate = FrameRate{30, 1};
  else return false;
  return true;
}

bool FrameRateConverter::Mix(const uint8_t* frame, size_t bytes) {
  if (sum_.size() != bytes) sum_.assign(bytes, 0);
  for (size_t i = 0; i < bytes; ++i) sum_[i] += frame[i];
  ++mixedCount_;
  return true;
}

// The returned bytes live in mixed_ and are overwritten by the next call.
const uint8_t* FrameRateConverter::Mixed() {
  mixed_.resize(sum_.size());
  const uint32_t n = mixedCount_ ? mixedCount_ : 1;
  for (size_t i = 0; i < sum_.size(); ++i) {
    mixed_[i] = MixedByte(sum_[i], n);
    sum_[i] = 0;
  }
  mixedCount_ = 0;
  return mixed_.data();
}
