#include "host/sdl/wall_sleep.h"

#include <cerrno>
#include <ctime>

#include "host/common/stop_requests.h"

void BeginWallSleeps() {}
void EndWallSleeps() {}

// The system's sleep is good to a few tens of microseconds, far inside a frame of 14.3 ms. A
// stop request interrupts it and ends it: the window ends without sleeping out the frame.
void SleepNanoseconds(uint64_t ns) {
  timespec wait{static_cast<time_t>(ns / 1000000000u), static_cast<long>(ns % 1000000000u)};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR && PendingStopExitCode() == 0) {
  }
}
