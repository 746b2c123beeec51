// What the capture tool reads from the trace: the swarm that rests for good, and why the
// music did not play.
#include <gtest/gtest.h>

#include <set>

#include "control/startup.h"
#include "music/music_engine.h"
#include "host/headless/trace_watch.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"
#include "tests/trace_events.h"

namespace {

TEST(TraceWatch, TellsWhatHappenedToTheMusic) {
  const struct {
    const char* Name;
    std::vector<pc::TraceEvent> Events;
    const char* Why;
    bool ModuleRefused;
  } cases[] = {
      {"no card", {Event(0, "DetectSoundCard", {{"enabled", 0}, {"driver", 0}})}, "no sound card named", false},
      {"driver refused",
       {Event(0, "DetectSoundCard", {{"enabled", 1}, {"driver", 0}}), Event(0, "LoadSoundDriver", {{"driver", 0}}),
        Event(0, "MusicStatus", {{"status", 10}})},
       "the sound driver was refused: its signature is not that of this program's drivers (status 10)", false},
      {"module refused",
       {Event(0, "DetectSoundCard", {{"enabled", 1}, {"driver", 0}}), Event(0, "LoadSoundDriver", {{"driver", 0}}),
        Event(0, "MusicStatus", {{"status", 0}}), Event(64, "LoadMusicModule"), Event(64, "MusicStatus", {{"status", 4}})},
       "the music module was refused: it is damaged: cut short, with a block outside it, or with a pattern the "
       "player would drop (status 4)", true},
      {"ended early",
       {Event(0, "DetectSoundCard", {{"enabled", 1}, {"driver", 0}}), Event(0, "LoadSoundDriver", {{"driver", 0}}),
        Event(0, "MusicStatus", {{"status", 0}})},
       "the run ended before the music started", false},
      {"played",
       {Event(0, "DetectSoundCard", {{"enabled", 1}, {"driver", 0}}), Event(0, "LoadSoundDriver", {{"driver", 0}}),
        Event(0, "MusicStatus", {{"status", 0}}), Event(64, "LoadMusicModule"), Event(64, "MusicStatus", {{"status", 0}}),
        Event(64, "StartMusicPlayback")},
       "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TraceWatch watch;
    for (const pc::TraceEvent& event : c.Events) watch.See(event);
    if (*c.Why) EXPECT_NE(watch.WhyNoMusic().find(c.Why), std::string::npos) << watch.WhyNoMusic();
    else EXPECT_EQ(watch.WhyNoMusic(), "");
    EXPECT_EQ(watch.ModuleRefused(), c.ModuleRefused);
  }
}

// Every status the loading can end with has words of its own, for the driver and for the
// module (the same number may mean two things); a number none of them gives is said to be one.
TEST(TraceWatch, EachStatusOfTheMusicsLoadingIsSaidInWords) {
  const struct {
    MusicLoad Load;
    int Status;
  } named[] = {
      {MusicLoad::Driver, pc::DriverFindsNoCard},  {MusicLoad::Driver, pc::DosFileNotFound},
      {MusicLoad::Driver, pc::DosTooManyOpenFiles}, {MusicLoad::Driver, pc::DosAccessDenied},
      {MusicLoad::Driver, pc::DosInvalidHandle},    {MusicLoad::Driver, pc::DosNotEnoughMemory},
      {MusicLoad::Driver, DriverSignatureMismatch}, {MusicLoad::Driver, DriverEntriesUnreachable},
      {MusicLoad::Driver, pc::ReadPastEnd},         {MusicLoad::Module, pc::ModuleUnplayable},
      {MusicLoad::Module, pc::ModuleWithoutCard},   {MusicLoad::Module, pc::ModuleDamaged},
      {MusicLoad::Module, pc::DosAccessDenied},     {MusicLoad::Module, pc::DosInvalidHandle},
      {MusicLoad::Module, pc::DosNotEnoughMemory},  {MusicLoad::Module, NotAModule},
  };
  std::set<std::string> said;
  for (const auto& n : named) {
    const std::string text = MusicStatusText(n.Load, n.Status);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("does not give"), std::string::npos);
    const std::string number = " (status " + std::to_string(n.Status) + ")";
    ASSERT_GT(text.size(), number.size() + 10);
    EXPECT_EQ(text.substr(text.size() - number.size()), number);
    said.insert(std::string(n.Load == MusicLoad::Driver ? "driver " : "module ") + text);
  }
  EXPECT_EQ(said.size(), std::size(named));
  // The same number, another load: its own words.
  EXPECT_NE(MusicStatusText(MusicLoad::Driver, 2), MusicStatusText(MusicLoad::Module, 2));
  EXPECT_NE(MusicStatusText(MusicLoad::Driver, 4), MusicStatusText(MusicLoad::Module, 4));
  for (const auto& [load, status] : {std::pair{MusicLoad::Driver, 3}, {MusicLoad::Driver, 11}, {MusicLoad::Module, 1},
                                     {MusicLoad::Module, 10}, {MusicLoad::Module, 99}})
    EXPECT_EQ(MusicStatusText(load, status), "status " + std::to_string(status) + ", which the music engine does not give");
}

TEST(TraceWatch, OnlyASwarmThatRestsUntilEscRestsForGood) {
  TraceWatch watch;
  watch.See(Event(958, "SwarmRests", {{"page", 4}, {"hold", 160}}));
  watch.See(Event(2981, "SwarmRests", {{"page", 11}, {"hold", 255}}));
  EXPECT_FALSE(watch.RestsForGood());
  watch.See(Event(8458, "SwarmRests", {{"page", 30}, {"hold", 0}}));
  ASSERT_TRUE(watch.RestsForGood());
  EXPECT_EQ(watch.RestedAt(), 8458u);
}

// The presentation as a whole: the run that ends by itself is the run whose viewer pressed
// Esc at the first retrace after the last swarm arrived, event for event.
TEST(EndByItself, PressesEscAtTheFirstRetraceOfTheRestingSwarm) {
  pc::MachineSettings settings;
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
  EXPECT_GT(EventRetrace(ended, "ShowCredits"), static_cast<int>(rested));

  CaptureHost pressed;
  pressed.Keys.Add(ScriptedKey{EscMakeCode, rested + 1});
  const RunResult scripted = RunWithHost(IntroMain, pressed, settings);
  EXPECT_EQ(ended.Trace, scripted.Trace);

  // One retrace later is another run: the rule is exact.
  CaptureHost later;
  later.Keys.Add(ScriptedKey{EscMakeCode, rested + 2});
  EXPECT_NE(RunWithHost(IntroMain, later, settings).Trace, ended.Trace);
}

TEST(EndByItself, WithoutItTheLastPageStays) {
  CaptureHost host;
  host.StopAfter = 12000;
  const RunResult run = RunWithHost(IntroMain, host);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_GT(EventRetrace(run, "SwarmRests", 7), 0);
  EXPECT_EQ(EventRetrace(run, "ShowCredits"), -1);
  EXPECT_EQ(pc::RetraceCount(), 12000u);
}

}  // namespace
