// Sleeping a fraction of a frame by the wall clock, as exactly as the system allows.
#pragma once

#include <cstdint>

// Around the sleeps of a window's lifetime: the system's finer timer, where it has one.
void BeginWallSleeps();
void EndWallSleeps();
// Sleeps about `nanoseconds`: never more than a fraction of a millisecond longer, and less
// when a stop request (stop_requests.h) comes meanwhile.
void SleepNanoseconds(uint64_t nanoseconds);
