// What the capture tool reads from the trace: the swarm that rests for good, and why the
// music did not play.
#include <gtest/gtest.h>

#include "control/startup.h"
#include "host/headless/trace_watch.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

// Checks the reading of trace lines and what TraceWatch concludes from them, first on lines
// written by hand, then on whole runs of IntroMain under a CaptureHost. Line() builds such a line;
// its fields argument is pasted in as it stands and so must bring its own leading comma. A watch
// gathers its state from the lines it sees, in order, and is asked afterwards.
std::string Line(int retrace, const std::string& event, const std::string& fields = "") {
  return "{\"retrace\": " + std::to_string(retrace) + ", \"event\": \"" + event + "\"" + fields + "}";
}

TEST(TraceWatch, ReadsTheLinesTheMachineWrites) {
  TraceEvent e;
  ASSERT_TRUE(ParseTraceLine(Line(8458, "SwarmRests", ", \"page\": 30, \"hold\": 0"), e));
  EXPECT_EQ(e.Retrace, 8458u);
  EXPECT_EQ(e.Name, "SwarmRests");
  EXPECT_EQ(e.Field1, "page");
  EXPECT_EQ(e.Value1, 30);
  EXPECT_EQ(e.Field2, "hold");
  EXPECT_EQ(e.Value2, 0);
  ASSERT_TRUE(ParseTraceLine(Line(3, "Exit", ", \"code\": -2"), e));
  EXPECT_EQ(e.Value1, -2);
  // The whole line must fit: a space after the closing brace, a retrace that is no number or a
  // field without its value is enough to refuse it.
  for (const std::string& bad : {std::string("{}"), Line(1, "Exit") + " ", std::string("{\"retrace\": x}"),
                                  Line(1, "Exit", ", \"code\": ")})
    EXPECT_FALSE(ParseTraceLine(bad, e)) << bad;
}

// MusicStatus has the same shape for driver and module, so its meaning comes from the load before
// it: status 10 after LoadSoundDriver blames the driver, status 4 after LoadMusicModule the
// module. Only the latter sets ModuleRefused.
TEST(TraceWatch, TellsWhatHappenedToTheMusic) {
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    const char* Why;
    bool ModuleRefused;
  } cases[] = {
      {"no card", {Line(0, "DetectSoundCard", ", \"enabled\": 0, \"driver\": 0")}, "no sound card named", false},
      {"driver refused",
       {Line(0, "DetectSoundCard", ", \"enabled\": 1, \"driver\": 0"), Line(0, "LoadSoundDriver", ", \"driver\": 0"),
        Line(0, "MusicStatus", ", \"status\": 10")},
       "the sound driver was refused (status 10)", false},
      {"module refused",
       {Line(0, "DetectSoundCard", ", \"enabled\": 1, \"driver\": 0"), Line(0, "LoadSoundDriver", ", \"driver\": 0"),
        Line(0, "MusicStatus", ", \"status\": 0"), Line(64, "LoadMusicModule"), Line(64, "MusicStatus", ", \"status\": 4")},
       "the music module was refused (status 4)", true},
      {"ended early",
       {Line(0, "DetectSoundCard", ", \"enabled\": 1, \"driver\": 0"), Line(0, "LoadSoundDriver", ", \"driver\": 0"),
        Line(0, "MusicStatus", ", \"status\": 0")},
       "the run ended before the music started", false},
      {"played",
       {Line(0, "DetectSoundCard", ", \"enabled\": 1, \"driver\": 0"), Line(0, "LoadSoundDriver", ", \"driver\": 0"),
        Line(0, "MusicStatus", ", \"status\": 0"), Line(64, "LoadMusicModule"), Line(64, "MusicStatus", ", \"status\": 0"),
        Line(64, "StartMusicPlayback")},
       "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new watch for each case, since what it has seen would carry over into the next.
    TraceWatch watch;
    for (const std::string& line : c.Lines) watch.See(line);
    // A reason need only contain the expected words. The played case must be compared whole,
    // because an empty text is found in any string.
    if (*c.Why) EXPECT_NE(watch.WhyNoMusic().find(c.Why), std::string::npos) << watch.WhyNoMusic();
    else EXPECT_EQ(watch.WhyNoMusic(), "");
    EXPECT_EQ(watch.ModuleRefused(), c.ModuleRefused);
  }
}

// The hold decides: 160 and even 255 are waits that end, while 0 marks the swarm that stays until
// Esc. The retrace of that event, 8458, is the one RestedAt gives.
TEST(TraceWatch, OnlyASwarmThatRestsUntilEscRestsForGood) {
  TraceWatch watch;
  watch.See(Line(958, "SwarmRests", ", \"page\": 4, \"hold\": 160"));
  watch.See(Line(2981, "SwarmRests", ", \"page\": 11, \"hold\": 255"));
  EXPECT_FALSE(watch.RestsForGood());
  watch.See(Line(8458, "SwarmRests", ", \"page\": 30, \"hold\": 0"));
  ASSERT_TRUE(watch.RestsForGood());
  EXPECT_EQ(watch.RestedAt(), 8458u);
}

// The presentation as a whole: the run that ends by itself is the run whose viewer pressed
// Esc at the first retrace after the last swarm arrived, event for event.
TEST(EndByItself, PressesEscAtTheFirstRetraceOfTheRestingSwarm) {
  pc::MachineSettings settings;
  // All three runs share this seed; with different random numbers their traces could differ for
  // reasons other than the key.
  settings.Seeded = true;
  settings.Seed = 7;
  CaptureHost byItself;
  byItself.EscWhenResting = true;
  const RunResult ended = RunWithHost(IntroMain, byItself, settings);
  ASSERT_EQ(ended.ExitCode, 0);
  ASSERT_TRUE(byItself.Watch.RestsForGood());
  const uint32_t rested = byItself.Watch.RestedAt();
  // It rests on the last page: thirty pages, none after it.
  EXPECT_EQ(EventRetrace(ended, "Page", 30), -1);
  EXPECT_LT(EventRetrace(ended, "Page", 29), static_cast<int>(rested));
  // EventRetrace gives -1 for an event that never came, so this also proves that the credits were
  // shown.
  EXPECT_GT(EventRetrace(ended, "ShowCredits"), static_cast<int>(rested));

  CaptureHost pressed;
  // The key is placed by the first run's own result, one retrace after the rest began, so nothing
  // here depends on a fixed retrace number.
  pressed.Keys.Add(ScriptedKey{EscMakeCode, rested + 1});
  const RunResult scripted = RunWithHost(IntroMain, pressed, settings);
  // The traces carry the retrace of each event, so equality covers the timing as well as the
  // order.
  EXPECT_EQ(ended.Trace, scripted.Trace);

  // One retrace later is another run: the rule is exact.
  CaptureHost later;
  later.Keys.Add(ScriptedKey{EscMakeCode, rested + 2});
  EXPECT_NE(RunWithHost(IntroMain, later, settings).Trace, ended.Trace);
}

TEST(EndByItself, WithoutItTheLastPageStays) {
  CaptureHost host;
  // Nobody presses Esc in this run, so the host has to end it.
  host.StopAfter = 12000;
  const RunResult run = RunWithHost(IntroMain, host);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_GT(EventRetrace(run, "SwarmRests", 7), 0);
  // Had the last page given way by itself, the credits would have left an event in the trace.
  EXPECT_EQ(EventRetrace(run, "ShowCredits"), -1);
  // The count can still be read after the run and shows that it lasted up to the limit instead of
  // ending early.
  EXPECT_EQ(pc::RetraceCount(), 12000u);
}

}  // namespace
