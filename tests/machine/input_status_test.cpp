// The VGA's input status register as a program polling it would see it: bit 3 through the
// two lines of the vertical retrace at the start of every frame, nothing else.
#include <gtest/gtest.h>

#include <string>

#include "pc/pc.h"
#include "tests/machine_runner.h"

namespace {

struct StatusCase {
  const char* name;
  int retraceWaits;            // WaitForVerticalRetrace calls first
  uint16_t millisecondsAfter;  // then one Delay of this many milliseconds
  uint8_t expected;            // 3DAh as read there
};

// Delay moves the clock by whole milliseconds (25,175 dots); the two retrace lines are 1,600
// dots, so a millisecond after a retrace begins the bit is clear again.
const StatusCase StatusCases[] = {
    {"AtPowerOn", 0, 0, 0x08},
    {"AsTheWaitReturns", 1, 0, 0x08},
    {"AfterThreeWaits", 3, 0, 0x08},
    {"After1ms", 1, 1, 0x00},
    {"After13ms", 1, 13, 0x00},
    {"After15msPastTheNextRetrace", 1, 15, 0x00},
    // 157 ms is 3,952,475 dots: 11 frames and 1,275 dots, inside the twelfth retrace.
    {"After157msInARetrace", 1, 157, 0x08},
    {"After156ms", 1, 156, 0x00},
};

class InputStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(InputStatus, Bit3) {
  const StatusCase& c = GetParam();
  uint8_t status = 0xFF;
  uint64_t at = 0;
  RunOnMachine([&] {
    for (int i = 0; i < c.retraceWaits; ++i) pc::WaitForVerticalRetrace();
    pc::Delay(c.millisecondsAfter);
    at = pc::Now();
    status = pc::InPort(pc::InputStatusPort);
  });
  EXPECT_EQ(status, c.expected) << "at dot " << at << " of frame " << at / pc::DotsPerFrame;
}

INSTANTIATE_TEST_SUITE_P(Vga, InputStatus, ::testing::ValuesIn(StatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stepping a millisecond at a time through two frames, the bit is set exactly where the
// clock stands within the first 1,600 dots of a frame, and no other bit is ever set.
TEST(InputStatusWalk, MatchesTheClockThroughTwoFrames) {
  int setReads = 0, reads = 0;
  RunOnMachine([&] {
    for (int ms = 0; ms < 29; ++ms) {
      const uint64_t dot = pc::Now() % pc::DotsPerFrame;
      const uint8_t status = pc::InPort(pc::InputStatusPort);
      EXPECT_EQ(status & ~0x08, 0) << ms;
      EXPECT_EQ(status == 0x08, dot < 1600) << "dot " << dot;
      setReads += status == 0x08;
      ++reads;
      pc::Delay(1);
    }
  });
  EXPECT_EQ(reads, 29);
  EXPECT_GE(setReads, 1);  // the walk began in a retrace
}

}  // namespace
