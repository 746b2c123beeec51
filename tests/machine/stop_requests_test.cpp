// The one module that takes the user's stop requests (SIGINT, SIGTERM, SIGHUP) for the window
// and the capture tool alike: recorded as the exit code a shell would report, the first one
// counting; ending the process at once only while the caller says there is nothing to put back;
// a blocked call interrupted rather than restarted; the system's handlers given back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "host/common/stop_requests.h"

namespace {

struct StopCase {
  const char* Name;
  int Signal;
  int ExitCode;
};

const StopCase StopCases[] = {
    {"Interrupt", SIGINT, 130},
    {"Terminate", SIGTERM, 143},
    {"HangUp", SIGHUP, 129},
};

class StopRequest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopRequest, HeldIsRecordedAsTheShellsExitCode) {
  const StopCase& c = GetParam();
  CatchStopRequests(EarlyStop::Hold);
  EXPECT_EQ(PendingStopExitCode(), 0);
  ASSERT_EQ(raise(c.Signal), 0);  // the process lives on
  EXPECT_EQ(PendingStopExitCode(), c.ExitCode);
  ReleaseStopRequests();
}

TEST_P(StopRequest, BeforeTheHoldItEndsTheProcessWithThatCode) {
  const StopCase& c = GetParam();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CatchStopRequests(EarlyStop::EndAtOnce);
    raise(c.Signal);
    _exit(0);  // not reached when the request ended the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
}

TEST_P(StopRequest, AfterTheHoldItIsOnlyRecorded) {
  const StopCase& c = GetParam();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CatchStopRequests(EarlyStop::EndAtOnce);
    HoldStopRequests();
    raise(c.Signal);
    _exit(PendingStopExitCode() == c.ExitCode ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(StopRequests, StopRequest, ::testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StopRequests, TheFirstRequestCounts) {
  CatchStopRequests(EarlyStop::Hold);
  raise(SIGHUP);
  raise(SIGINT);
  EXPECT_EQ(PendingStopExitCode(), 129);
  ReleaseStopRequests();
}

TEST(StopRequests, CatchingAgainStartsWithNoRequest) {
  CatchStopRequests(EarlyStop::Hold);
  raise(SIGTERM);
  ReleaseStopRequests();
  CatchStopRequests(EarlyStop::Hold);
  EXPECT_EQ(PendingStopExitCode(), 0);
  ReleaseStopRequests();
}

std::atomic<int> handledElsewhere{0};
extern "C" void CountElsewhere(int) { handledElsewhere = handledElsewhere + 1; }

TEST(StopRequests, ReleasingGivesTheEarlierHandlersBack) {
  struct sigaction own {}, before {};
  own.sa_handler = CountElsewhere;
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(sigaction(SIGTERM, &own, &before), 0);
  handledElsewhere = 0;
  CatchStopRequests(EarlyStop::Hold);
  raise(SIGTERM);
  EXPECT_EQ(handledElsewhere.load(), 0);  // taken over while caught
  ReleaseStopRequests();
  raise(SIGTERM);
  EXPECT_EQ(handledElsewhere.load(), 1);
  sigaction(SIGTERM, &before, nullptr);
}

// A read that would wait for ever returns once a request comes, so that its caller can stop.
TEST(StopRequests, ABlockedCallReturnsInsteadOfWaitingOn) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  CatchStopRequests(EarlyStop::Hold);
  const pthread_t reader = pthread_self();
  std::atomic<bool> returned{false};
  // Sent again and again until the read has returned: one sent before the read began would
  // leave it waiting. Should the read be restarted after each, a byte ends it after a while
  // (and the test fails rather than hangs).
  std::thread requester([&] {
    for (int sent = 0; !returned; ++sent) {
      if (sent == 200) {
        const char wake = 1;
        if (write(pipeEnds[1], &wake, 1) != 1) break;
      }
      pthread_kill(reader, SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  char byte = 0;
  const ssize_t got = read(pipeEnds[0], &byte, 1);
  const int error = errno;
  returned = true;
  requester.join();
  EXPECT_EQ(got, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_EQ(PendingStopExitCode(), 130);
  ReleaseStopRequests();
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

}  // namespace
