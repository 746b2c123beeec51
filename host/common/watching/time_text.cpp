/*
 * Reads a typed time into hundredths of a second, splitting at the colon, then at the point, and
 * checking each run of digits. The caller's result is written only when the whole text is good.
 */
#include "host/common/watching/time_text.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits only, at least one; their value, held at MostTimeUnits.
bool ReadUnits(const std::string& text, uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    // Growth stops at the cap, so the value stays below ten times it and cannot overflow, while
    // the loop still checks the remaining characters.
    if (value < MostTimeUnits) value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > MostTimeUnits) value = MostTimeUnits;
  return true;
}

// "s", "s.c" or "s.cc" as hundredths; with `twoDigits`, "ss" before the point.
bool ReadSeconds(const std::string& text, bool twoDigits, uint64_t& centiseconds) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  uint64_t seconds = 0, hundredths = 0;
  if (!ReadUnits(whole, seconds) || (twoDigits && (whole.size() != 2 || seconds > 59))) return false;
  if (dot != std::string::npos) {
    const std::string fraction = text.substr(dot + 1);
    if (fraction.empty() || fraction.size() > 2 || !ReadUnits(fraction, hundredths)) return false;
    // One decimal means tenths: "5.2" is 520, "5.02" is 502.
    if (fraction.size() == 1) hundredths *= 10;
  }
  centiseconds = seconds * 100 + hundredths;
  return true;
}

}  // namespace

bool ParseTimeText(const std::string& text, TimeForm form, uint64_t& centiseconds) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return form != TimeForm::Clock && ReadSeconds(text, false, centiseconds);
  if (form == TimeForm::Seconds) return false;
  uint64_t minutes = 0, seconds = 0;
  if (!ReadUnits(text.substr(0, colon), minutes) || !ReadSeconds(text.substr(colon + 1), true, seconds))
    return false;
  // "1:05.5" gives 6000 + 550 = 6550.
  centiseconds = minutes * 6000 + seconds;
  return true;
}
