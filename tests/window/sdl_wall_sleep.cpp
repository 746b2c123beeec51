// The window's sleep between frames: a stop request (a signal) that comes while it sleeps ends
// the sleep, so the window ends without sleeping out the frame; another signal does not.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/common/stop_requests.h"
#include "host/sdl/wall_sleep.h"

namespace {

void Ignore(int) {}

// How long a sleep of `asked` lasted while `signal` was sent to the sleeping thread again and
// again (one sent before the sleep began would find nothing to interrupt).
std::chrono::steady_clock::duration SleptWhileSent(std::chrono::seconds asked, int signal,
                                                   std::chrono::seconds sendingFor) {
  const pthread_t sleeper = pthread_self();
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    const auto until = std::chrono::steady_clock::now() + sendingFor;
    while (!returned && std::chrono::steady_clock::now() < until) {
      pthread_kill(sleeper, signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  SleepNanoseconds(static_cast<uint64_t>(std::chrono::nanoseconds(asked).count()));
  const auto slept = std::chrono::steady_clock::now() - start;
  returned = true;
  sender.join();
  return slept;
}

TEST(WallSleep, AStopRequestEndsTheSleep) {
  CatchStopRequests(EarlyStop::Hold);
  const auto slept = SleptWhileSent(std::chrono::seconds(30), SIGTERM, std::chrono::seconds(30));
  EXPECT_EQ(PendingStopExitCode(), 143);
  ReleaseStopRequests();
  // Far less than the 30 s asked for, however loaded the machine.
  EXPECT_LT(slept, std::chrono::seconds(15));
}

TEST(WallSleep, AnotherSignalLeavesItSleeping) {
  CatchStopRequests(EarlyStop::Hold);
  struct sigaction quiet {}, before{};
  quiet.sa_handler = Ignore;
  sigaction(SIGUSR1, &quiet, &before);
  // Interrupted for two seconds by a signal that asks for no stop, the sleep goes on to its end.
  const auto slept = SleptWhileSent(std::chrono::seconds(3), SIGUSR1, std::chrono::seconds(2));
  sigaction(SIGUSR1, &before, nullptr);
  EXPECT_EQ(PendingStopExitCode(), 0);
  ReleaseStopRequests();
  EXPECT_GE(slept, std::chrono::seconds(3));
}

}  // namespace
