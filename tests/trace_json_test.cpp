// The trace as the machine hands it to its host, and as the --trace file writes it: each
// event one JSON line, the retrace first, then the kind, then the fields in their order.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/headless/trace_json.h"
#include "pc/host.h"
#include "tests/machine_runner.h"
#include "tests/trace_events.h"

namespace {

TEST(TraceJson, WritesEachShapeOfEvent) {
  const struct {
    pc::TraceEvent Event;
    const char* Line;
  } cases[] = {
      {Event(0, "StartMusic"), R"({"retrace": 0, "event": "StartMusic"})"},
      {Event(8723, "Exit", {{"code", 0}}), R"({"retrace": 8723, "event": "Exit", "code": 0})"},
      {Event(3, "Exit", {{"code", -2}}), R"({"retrace": 3, "event": "Exit", "code": -2})"},
      {Event(340, "Page", {{"page", 1}, {"firstLine", 0}}),
       R"({"retrace": 340, "event": "Page", "page": 1, "firstLine": 0})"},
      {Event(UINT32_MAX, "ReadMusicModule", {{"offset", INT32_MAX}, {"ems", INT32_MIN}}),
       R"({"retrace": 4294967295, "event": "ReadMusicModule", "offset": 2147483647, "ems": -2147483648})"},
  };
  for (const auto& c : cases) EXPECT_EQ(TraceJson(c.Event), c.Line);
}

TEST(TraceEvent, FindsAFieldByItsName) {
  const pc::TraceEvent rests = Event(8458, "SwarmRests", {{"page", 30}, {"hold", 0}});
  EXPECT_EQ(rests.Field("page"), 30);
  EXPECT_EQ(rests.Field("hold"), 0);
  EXPECT_FALSE(rests.Field("Page").has_value());
  EXPECT_FALSE(rests.Field("").has_value());
  // Only the fields the event has count, whatever the unused places hold.
  pc::TraceEvent one = rests;
  one.FieldCount = 1;
  EXPECT_EQ(one.Field("page"), 30);
  EXPECT_FALSE(one.Field("hold").has_value());
  EXPECT_FALSE(Event(1, "HoldPage").Field("page").has_value());
}

// What the program traces reaches the host as it was given, stamped with the retrace waits
// returned before it, and the end of the run is traced with the program's exit code.
TEST(TraceEvent, TheHostGetsEachEventOfTheRun) {
  const RunResult run = RunOnMachine([] {
    pc::Trace("RunPages");
    pc::WaitForVerticalRetrace();
    pc::WaitForVerticalRetrace();
    pc::Trace("MusicStatus", "status", -7);
    pc::WaitForVerticalRetrace();
    pc::Trace("SwarmRests", "page", 30, "hold", 0);
    pc::Halt(3);
  });
  EXPECT_EQ(run.ExitCode, 3);
  const std::vector<pc::TraceEvent> expected = {
      Event(0, "RunPages"),
      Event(2, "MusicStatus", {{"status", -7}}),
      Event(3, "SwarmRests", {{"page", 30}, {"hold", 0}}),
      Event(3, "Exit", {{"code", 3}}),
  };
  ASSERT_EQ(run.Trace.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(run.Trace[i], expected[i]) << i << ": " << TraceJson(run.Trace[i]);
}

// Between runs nobody listens: an event then goes nowhere.
TEST(TraceEvent, WithoutARunNothingIsHandedOn) {
  EXPECT_EQ(pc::CurrentHost(), nullptr);
  pc::Trace("RunPages");
  pc::Trace("MusicStatus", "status", 1);
  const RunResult run = RunOnMachine([] {});
  ASSERT_EQ(run.Trace.size(), 1u);
  EXPECT_EQ(run.Trace[0], Event(0, "Exit", {{"code", 0}}));
}

}  // namespace
