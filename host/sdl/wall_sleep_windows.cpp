#include "host/sdl/wall_sleep.h"

#include <windows.h>
#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

// Windows 10 (1803 on) has a timer good to a fraction of a millisecond; elsewhere Sleep is
// good to the timer's period, which timeBeginPeriod brings down from 15.6 ms to 1 ms.
HANDLE fineTimer = nullptr;
bool periodSet = false;

}  // namespace

void BeginWallSleeps() {
  periodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  fineTimer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
}

void EndWallSleeps() {
  if (fineTimer) CloseHandle(fineTimer);
  fineTimer = nullptr;
  if (periodSet) timeEndPeriod(1);
  periodSet = false;
}

void SleepNanoseconds(uint64_t ns) {
  if (fineTimer) {
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>(ns / 100);  // relative, in 100 ns units
    if (SetWaitableTimer(fineTimer, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(fineTimer, INFINITE) == WAIT_OBJECT_0)
      return;
  }
  // Sleep(n) ends at the first timer tick after n milliseconds, up to a tick later than asked:
  // ask a tick less, and with no fine period at all only give the time slice away. The caller
  // watches the clock and sleeps again for what is left.
  const DWORD ms = static_cast<DWORD>(ns / 1000000u);
  Sleep(periodSet && ms > 1 ? ms - 1 : 0);
}
