// One line on stderr that tells how far a long pass has come and how long it has left,
// redrawn in place a few times a second while stderr is a terminal, and written once at the
// end when it is not.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Ends a progress line left open on the terminal (a pass cut short), so that the next line
// written to stderr starts on a line of its own.
void EndOpenProgressLine();

class ProgressLine {
 public:
  // `what` names the pass ("sound", "picture"); `unit` what it counts ("retrace", "frame").
  ProgressLine(std::string what, std::string unit, bool enabled);
  // `done` of `total` (0: not known yet); `perRealSecond` is how many of them a real run
  // shows in a second, for the speed against real time.
  void Update(uint64_t done, uint64_t total, double perRealSecond);
  // The last state, with `extra` appended, and the line ended.
  void Finish(uint64_t done, uint64_t total, double perRealSecond, const std::string& extra = "");

 private:
  void Print(uint64_t done, uint64_t total, double perRealSecond, bool last, const std::string& extra);

  std::string what_, unit_;
  bool enabled_, terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point started_, lastShown_;
};
