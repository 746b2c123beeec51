// The machine with nothing attached: no window, no audio device, no waiting. The clock runs
// as fast as the CPU allows. Tests, shots, captures and benchmarks build on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host.h"

class HeadlessHost : public pc::Host {
 public:
  void ClockAdvanced(uint64_t now) override { (void)now; }
  void ConsoleLine(const std::string& text) override { console_.push_back(text); }
  const std::vector<std::string>& ConsoleLines() const { return console_; }

 private:
  std::vector<std::string> console_;
};
