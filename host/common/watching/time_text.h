// Times as people write them, read one way for every program: the capture tool's --from,
// --to and --hold, and the page's #t= link.
#pragma once

#include <cstdint>
#include <string>

enum class TimeForm : uint8_t {
  Clock,    // "m:ss", "m:ss.c", "m:ss.cc": minutes, then two digits of seconds below 60
  Seconds,  // "s", "s.c", "s.cc": seconds
  Either,
};

// A time's hundredths of a second, for a text of the form asked for: decimal digits only,
// no sign, no spaces, at most two decimals. A count of minutes or seconds past MostTimeUnits
// reads as MostTimeUnits, so that a number of any length is read, and read as a time past
// any run's end. False for a text of another form.
constexpr uint64_t MostTimeUnits = 1000000000000;
bool ParseTimeText(const std::string& text, TimeForm form, uint64_t& centiseconds);
