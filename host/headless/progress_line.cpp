/*
 * Formats a pass's count, speed and time left into one line and redraws it over itself on a
 * terminal. Update draws at intervals and Finish writes the last state; both go through Print. The
 * flag LineOpen is shared by all progress lines, so that EndOpenProgressLine can end one without
 * knowing which object drew it.
 */
#include "host/headless/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace {

bool LineOpen = false;  // a progress line drawn in place and not yet ended

}  // namespace

void EndOpenProgressLine() {
  if (!LineOpen) return;
  std::fputc('\n', stderr);
  LineOpen = false;
}

ProgressLine::ProgressLine(std::string what, std::string unit, bool enabled)
    : what_(std::move(what)), unit_(std::move(unit)), enabled_(enabled), terminal_(isatty(STDERR_FILENO) != 0),
      started_(std::chrono::steady_clock::now()), lastShown_(started_) {}

void ProgressLine::Update(uint64_t done, uint64_t total, double perRealSecond) {
  if (!enabled_ || !terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // Counted from construction at first, so a pass shorter than 250 ms draws nothing before Finish.
  if (now - lastShown_ < std::chrono::milliseconds(250)) return;
  lastShown_ = now;
  Print(done, total, perRealSecond, false, "");
}

void ProgressLine::Finish(uint64_t done, uint64_t total, double perRealSecond, const std::string& extra) {
  if (!enabled_) return;
  Print(done, total, perRealSecond, true, extra);
}

void ProgressLine::Print(uint64_t done, uint64_t total, double perRealSecond, bool last,
                         const std::string& extra) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // An average over the whole pass, not the speed of the moment, so the estimate below moves
  // smoothly.
  const double rate = seconds > 0 ? done / seconds : 0;
  std::string line = "rovuruva-capture: " + what_ + ", " + unit_ + " " + std::to_string(done);
  if (total > 0) line += " of " + std::to_string(total);
  char figures[96];
  std::snprintf(figures, sizeof figures, ", %.0f %ss/s, %.1fx real time", rate, unit_.c_str(),
                perRealSecond > 0 ? rate / perRealSecond : 0.0);
  line += figures;
  // `total > done` keeps the unsigned subtraction from wrapping when a pass runs past its expected
  // total; it also drops the estimate while the total is 0.
  if (!last && total > done && rate > 0) {
    // 1,000 of 10,000 done at 100 a second leaves 90 seconds, shown as "1:30 left".
    const long left = static_cast<long>((total - done) / rate + 0.5);
    std::snprintf(figures, sizeof figures, ", %ld:%02ld left", left / 60, left % 60);
    line += figures;
  } else if (last) {
    std::snprintf(figures, sizeof figures, ", %.1f s", seconds);
    line += figures;
  }
  line += extra;
  // Clear what a longer line before left behind.
  std::fprintf(stderr, "%s%s%s", terminal_ ? "\r" : "", line.c_str(), terminal_ ? "\033[K" : "");
  if (last) std::fputc('\n', stderr);
  // Off a terminal nothing is redrawn, so no line counts as open.
  LineOpen = terminal_ && !last;
  std::fflush(stderr);
  shown_ = true;
}
