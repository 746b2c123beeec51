// The Viewer every host uses, driven without a screen: its keys, its page rules against what
// the screen shows, and one script of presses (quick page keys, seeks across an Esc, pause and
// step, mute while seeking, pictures) whose every watched frame, picture and sound is held to
// a straight run with the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/startup.h"
#include "host/common/keys/pc_keys.h"
#include "host/common/files/run_file.h"
#include "host/headless/trace_json.h"
#include "host/common/watching/viewer.h"
#include "host/headless/capture_options.h"
#include "host/headless/capture_run.h"
#include "host/headless/scripted_viewer.h"
#include "pc/host.h"
#include "tests/music_fixtures.h"

namespace {

constexpr uint8_t EscMake = 0x01, EscBreak = 0x81;

pc::MachineSettings RunSettings() {
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  return settings;
}

uint64_t ScreenHash() {
  const pc::DisplayView view = pc::Display();
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  mix(&view.Mode, 1);
  if (view.Mode == pc::TextMode) mix(view.Text, pc::TextBytes);
  else mix(view.Graphics, pc::GraphicsBytes);
  mix(&view.Dac[0][0], 768);
  return hash;
}

// The text colours of a page (entries 19 to 21) as they stand: what a page's fade moves.
std::vector<uint8_t> TextColours() {
  const pc::DisplayView view = pc::Display();
  return std::vector<uint8_t>(&view.Dac[19][0], &view.Dac[22][0]);
}

// Pictures as the window would name them, with what the screen showed.
class RecordingScreen : public ViewerScreen {
 public:
  struct Picture {
    std::string Folder, Stem;
    uint32_t Frame;
    uint64_t Hash;
  };
  std::vector<Picture> Pictures;
  struct SavedRun {
    std::string Folder, Stem, Text;
    uint32_t Frame;
  };
  std::vector<SavedRun> Runs;
  std::vector<LoggedKey> Own;  // the keys this host delivers by itself
  std::vector<LoggedKey> OwnKeys() const override { return Own; }
  int Level = 100;
  bool WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                std::string& status) override {
    Runs.push_back({folder, stem, text, Viewer::ShownFrame()});
    status = "run " + stem + ".txt in " + folder;
    return true;
  }
  void SoundLevel(int level) override { Level = level; }
  bool WritePictures(const std::string& folder, const std::string& stem, std::string& status) override {
    Pictures.push_back({folder, stem, Viewer::ShownFrame(), ScreenHash()});
    status = "pictures " + stem + ".png in " + folder;
    return true;
  }
};

// Every watched frame's screen, and the sound from where each run was shown.
class WatchingHost : public ScriptedViewer {
 public:
  using ScriptedViewer::ScriptedViewer;
  std::map<uint32_t, uint64_t> Frames;
  std::vector<LoggedKey> LogSeen;  // the log the frames were watched with (it only grows in a run)
  std::vector<std::pair<uint32_t, uint8_t>> Presses;  // for the straight runs: Press at retrace

  // Set: the trace events of each run the viewer makes (each run begins its own, the runs
  // brought forward for a seek included).
  std::vector<std::vector<pc::TraceEvent>>* TracedRuns = nullptr;
  // Set: called as each run begins.
  std::function<void()> Begins;
  void RunBegins(bool forward) override {
    ScriptedViewer::RunBegins(forward);
    if (Begins) Begins();
  }
  void Traced(const pc::TraceEvent& event) override {
    ScriptedViewer::Traced(event);
    if (TracedRuns && !TracedRuns->empty()) TracedRuns->back().push_back(event);
  }

 protected:
  void AtRetrace(uint32_t count) override {
    Frames[count] = ScreenHash();
    if (LogSeen.size() != ViewerOf().Session().Log().size()) LogSeen = ViewerOf().Session().Log();
    for (const auto& press : Presses)
      if (press.first == count) ViewerOf().Session().Press(press.second);
  }
};

struct Straight {
  std::map<uint32_t, uint64_t> Frames;
  std::vector<uint8_t> Samples;
};

// A straight run of the session's seed with `log` pressed where it was logged.
Straight StraightRun(uint32_t seed, const std::vector<LoggedKey>& log, uint32_t until) {
  ReplaySession session(seed);
  RecordingScreen screen;
  Viewer viewer(session, screen);
  WatchingHost host(viewer);
  host.StopAt = until;
  host.KeepSamples = true;
  for (const LoggedKey& key : log) host.Presses.push_back({key.Retrace - 1, key.Code});
  host.Host.BeginRun();
  pc::RunProgram(IntroMain, host.Host, session.Settings(RunSettings()));
  return {host.Frames, host.Samples};
}

TEST(Viewer, TheKeysOfTheWindowAndThePage) {
  struct Case {
    uint16_t scan;
    bool plain;
    ViewerAction action;
  } cases[] = {
      {PcPauseScan, true, ViewerAction::Pause},     {0x19, true, ViewerAction::Pause},
      {0x19, false, ViewerAction::None},             {0x34, true, ViewerAction::Step},
      {0xE04B, true, ViewerAction::Back},            {0xE04D, true, ViewerAction::On},
      {0xE049, true, ViewerAction::PreviousPage},    {0xE051, true, ViewerAction::NextPage},
      {0xE047, true, ViewerAction::FromStart},       {0x32, true, ViewerAction::Mute},
      {0x32, false, ViewerAction::None},             {0x0C, true, ViewerAction::Quieter},
      {0x4A, true, ViewerAction::Quieter},           {0x0D, true, ViewerAction::Louder},
      {0x4E, true, ViewerAction::Louder},            {0x58, true, ViewerAction::Pictures},
      {0xE037, true, ViewerAction::Pictures},        {0x01, true, ViewerAction::None},  // Esc is the intro's
      {0x1C, true, ViewerAction::None},              {0x4B, true, ViewerAction::None},  // keypad 4, not Left
      {0x3C, true, ViewerAction::SaveRun},           {0x3C, false, ViewerAction::SaveRun},
      {0x3B, true, ViewerAction::None},  // F1 is the window's own overlay
  };
  for (const Case& c : cases)
    EXPECT_EQ(ViewerActionForKey(c.scan, c.plain), c.action) << std::hex << c.scan << " plain " << c.plain;
}

TEST(Viewer, TimeAndStatus) {
  EXPECT_EQ(Viewer::TimeText(0), "00:00.00");
  EXPECT_EQ(Viewer::TimeText(70), "00:00.99");  // 70 frames are a little short of a second
  EXPECT_EQ(Viewer::TimeText(71), "00:01.01");
  EXPECT_EQ(Viewer::TimeText(4206), "01:00.01");
  EXPECT_EQ(Viewer::PictureStem(42), "rovuruva-000042");
  ReplaySession session(1);
  RecordingScreen screen;
  Viewer viewer(session, screen);
  viewer.SetStatus("pictures here", 1000);
  EXPECT_EQ(viewer.Status(1000), "pictures here");
  EXPECT_EQ(viewer.Status(3000), "pictures here");
  EXPECT_EQ(viewer.Status(6000), "") << "the status text stays too long";
  EXPECT_EQ(viewer.Title(1500), "ROVURUVA - pictures here");
  EXPECT_EQ(viewer.Title(9000), "ROVURUVA");
  viewer.SetStatus("pictures again", 1000);
  viewer.IntroKey(EscMake);
  EXPECT_EQ(viewer.Status(1001), "") << "Esc leaves the status text";
  // The sound: quieter and louder in tens within 0..100, each unmuting; mute keeps the level.
  viewer.Act(ViewerAction::Mute, false, 0);
  EXPECT_TRUE(viewer.Muted());
  EXPECT_EQ(screen.Level, 0);
  viewer.Act(ViewerAction::Mute, true, 0);
  EXPECT_TRUE(viewer.Muted()) << "a held M toggled again";
  viewer.Act(ViewerAction::Quieter, false, 0);
  EXPECT_FALSE(viewer.Muted());
  EXPECT_EQ(screen.Level, 90);
  for (int i = 0; i < 12; ++i) viewer.Act(ViewerAction::Louder, true, 0);
  EXPECT_EQ(screen.Level, 100);
  EXPECT_EQ(viewer.Title(0), "ROVURUVA");
  for (int i = 0; i < 12; ++i) viewer.Act(ViewerAction::Quieter, true, 0);
  EXPECT_EQ(screen.Level, 0);
  EXPECT_EQ(viewer.Title(0), "ROVURUVA - volume 0%");
}

// A time in a link (#t=) names its nearest frame, up to the end of the bar: ten seconds past
// the last page, here 8000 + 700. At the end's time the end itself; a hundredth later, or
// any time of any size, past it (the end, said so); what is not a time, nothing.
TEST(Viewer, ATimeInALinkNamesItsNearestFrameUpToTheRunsEnd) {
  ReplaySession session(1);
  RecordingScreen screen;
  Viewer viewer(session, screen);
  session.UsePages({340, 4000, 8000});
  ASSERT_EQ(viewer.Length(), 8700u);
  struct Case {
    const char* Text;
    bool Read;
    uint32_t Frame;
    bool PastEnd;
  };
  const Case cases[] = {
      {"00:00.00", true, 0, false},
      {"00:10.00", true, 701, false},
      {"01:05.25", true, 4573, false},
      {"7.5", true, 526, false},
      {"02:04.13", true, 8700, false},  // the end's time, 124.1327 s
      {"124.13", true, 8700, false},
      {"02:04.14", true, 8700, true},   // nearest to frame 8701
      {"999:00", true, 8700, true},
      {"9999999:00", true, 8700, true},
      {"99999999999999999999", true, 8700, true},
      {"99999999999999999999:59.99", true, 8700, true},
      {"", false, 0, false},
      {"ten", false, 0, false},
      {"1:2:3", false, 0, false},
      {"-1:00", false, 0, false},
      {"-5", false, 0, false},
      {"0:60", false, 0, false},
  };
  for (const Case& c : cases) {
    uint32_t frame = 12345;
    bool pastEnd = !c.PastEnd;
    ASSERT_EQ(viewer.FrameOfTimeText(c.Text, frame, pastEnd), c.Read) << "'" << c.Text << "'";
    if (!c.Read) continue;
    EXPECT_EQ(frame, c.Frame) << c.Text;
    EXPECT_EQ(pastEnd, c.PastEnd) << c.Text;
  }
}

// A page start is the first frame of the page's fade-in: the frame before shows the page
// before gone (the text colours as the panel), the start shows them moving. PgDn lands there;
// PgUp goes to the start of the page on screen, or to the one before within half a second,
// and never forward.
TEST(Viewer, PageStartsAreWhereTheTextAppears) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  ReplaySession session(7);
  session.FindPages(IntroMain, RunSettings());
  const std::vector<uint32_t> starts = session.PageStarts();
  ASSERT_EQ(starts.size(), 30u);

  // The text colours of every frame of a straight run.
  std::map<uint32_t, std::vector<uint8_t>> colours;
  {
    ReplaySession straight(7);
    RecordingScreen screen;
    Viewer viewer(straight, screen);
    struct Colours : ScriptedViewer {
      using ScriptedViewer::ScriptedViewer;
      std::map<uint32_t, std::vector<uint8_t>>* Out = nullptr;
      void AtRetrace(uint32_t count) override { (*Out)[count] = TextColours(); }
    } host(viewer);
    host.Out = &colours;
    host.StopAt = starts.back() + 10;
    host.Host.BeginRun();
    pc::RunProgram(IntroMain, host.Host, straight.Settings(RunSettings()));
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const uint32_t s = starts[i];
    EXPECT_NE(colours[s], colours[s - 1]) << "nothing appears at the page's start";
    // Before it the text was the panel's colour (the page before gone) and stood still.
    const std::vector<uint8_t> panel = {colours[s - 1][0], colours[s - 1][1], colours[s - 1][2]};
    EXPECT_EQ(colours[s - 1], (std::vector<uint8_t>{panel[0], panel[1], panel[2], panel[0], panel[1], panel[2],
                                                    panel[0], panel[1], panel[2]}))
        << "the page before still shows at the start";
    EXPECT_EQ(colours[s - 1], colours[s - 2]) << "the start is not the fade-in's first frame";
  }

  struct Case {
    const char* what;
    uint32_t at, previous, next;
  } cases[] = {
      {"before page 1", 10, 0, starts[0]},
      {"page 1's start", starts[0], 0, starts[1]},
      {"just into page 1", starts[0] + 10, 0, starts[1]},
      {"well into page 1", starts[0] + 100, starts[0], starts[1]},
      {"just into page 2", starts[1] + 20, starts[0], starts[2]},
      {"well into page 2", starts[1] + 36, starts[1], starts[2]},
      {"on the last page", starts.back() + 500, starts.back(), starts.back() + 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(session.PreviousPage(c.at), c.previous);
    EXPECT_EQ(session.NextPage(c.at), c.next);
  }
  for (uint32_t at = 0; at < starts.back() + 800; at += 7) {
    ASSERT_LE(session.PreviousPage(at), at) << "PgUp moved forward from " << at;
    ASSERT_GE(session.NextPage(at), at) << "PgDn moved back from " << at;
  }
}

// One script of presses through the Viewer, as a viewer makes them; each step says where the
// viewer should stand afterwards. `After` counts frames watched since the press before.
struct Step {
  const char* what;
  ViewerPress press;
  // The frame the viewer aims at after the press, from the page starts and where it stood.
  uint32_t (*expect)(const std::vector<uint32_t>& starts, uint32_t before);
};

uint32_t NextOf(const std::vector<uint32_t>& starts, uint32_t at) {
  for (uint32_t s : starts)
    if (s > at) return s;
  return at;
}
uint32_t Same(const std::vector<uint32_t>&, uint32_t at) { return at; }
uint32_t OneOn(const std::vector<uint32_t>&, uint32_t at) { return at + 1; }

TEST(Viewer, OneScriptOfPressesShowsAndPlaysWhatTheStraightRunDoes) {
  music_fixtures::CardEnvironment card("1", nullptr);
  constexpr uint32_t Seed = 321;
  ReplaySession session(Seed);
  RecordingScreen screen;
  Viewer viewer(session, screen, [&session] { session.FindPages(IntroMain, RunSettings()); });
  viewer.SetPicturesFolder("/pictures");
  const auto press = [](uint32_t after, ViewerAction action) { return ViewerPress{after, action, -1, false}; };
  const auto key = [](uint32_t after, uint8_t code) { return ViewerPress{after, ViewerAction::None, code, false}; };
  using Expect = uint32_t (*)(const std::vector<uint32_t>&, uint32_t);
  const Expect next = NextOf;
  const Expect same = Same;
  const Expect back = [](const std::vector<uint32_t>&, uint32_t at) { return at > 350 ? at - 350 : 0u; };
  const Expect on = [](const std::vector<uint32_t>&, uint32_t at) { return at + 350; };
  const Expect home = [](const std::vector<uint32_t>&, uint32_t) { return 0u; };
  // The start of the page on screen; within its first half second, of the one before.
  const Expect previous = [](const std::vector<uint32_t>& starts, uint32_t at) {
    uint32_t found = 0;
    for (uint32_t start : starts)
      if (at > start + 35) found = start;
    return found;
  };
  const Expect step = OneOn;  // a frame on: seen at the next press, the run held meanwhile
  std::vector<Step> steps = {
      {"muted after a while", press(200, ViewerAction::Mute), same},
      {"PgDn (the page starts found on the way)", press(1, ViewerAction::NextPage), nullptr},
  };
  for (int i = 0; i < 35; ++i) steps.push_back({"a quick PgDn", press(i == 0 ? 100 : 0, ViewerAction::NextPage), next});
  const std::vector<Step> rest = {
      {"PgUp at once: the page before", press(0, ViewerAction::PreviousPage), previous},
      {"PgUp well into that page: its own start", press(100, ViewerAction::PreviousPage), previous},
      {"PgUp at once again: the page before", press(0, ViewerAction::PreviousPage), previous},
      {"back from there", press(0, ViewerAction::FromStart), home},
      {"5 s on", press(100, ViewerAction::On), on},
      {"and on again at once", press(0, ViewerAction::On), on},
      {"unmuted while seeking", press(0, ViewerAction::Mute), same},
      {"Esc a while later", key(1000, EscMake), same},
      {"Esc let go", key(4, EscBreak), same},
      {"into the closing: 5 s back, before the Esc", press(100, ViewerAction::Back), back},
      {"5 s on, past it", press(0, ViewerAction::On), on},
      {"5 s back again", press(0, ViewerAction::Back), back},
      {"pause", press(50, ViewerAction::Pause), same},
      {"a frame on", press(10, ViewerAction::Step), step},
      {"another", press(10, ViewerAction::Step), step},
      {"a picture", press(10, ViewerAction::Pictures), same},
      {"go on", press(10, ViewerAction::Pause), same},
      {"muted", press(30, ViewerAction::Mute), same},
      {"5 s on while muted", press(0, ViewerAction::On), on},
      {"a picture after the seek", press(20, ViewerAction::Pictures), same},
      {"Esc pressed", key(300, EscMake), same},
      {"let go after the end", key(1000, EscBreak), same},
  };
  steps.insert(steps.end(), rest.begin(), rest.end());

  WatchingHost host(viewer);
  host.KeepSamples = true;
  for (const Step& s : steps) host.Script.push_back(s.press);
  uint32_t before = 0;
  std::vector<uint32_t> aims(steps.size(), 0), beforeAt(steps.size(), 0);
  host.Pressing = [&](size_t i) {
    // A step is seen once the held run has moved: at the next press.
    if (i > 0 && steps[i - 1].expect == step) {
      EXPECT_EQ(viewer.Aim(), before + 1) << "after " << steps[i - 1].what;
    }
    before = viewer.Aim();
    beforeAt[i] = before;
  };
  host.Pressed = [&](size_t i) {
    aims[i] = viewer.Aim();
    if (!steps[i].expect || steps[i].expect == step) return;
    EXPECT_EQ(viewer.Aim(), steps[i].expect(session.PageStarts(), before)) << "press " << i << ": " << steps[i].what;
  };

  // Each run: the frames watched, and the log they were watched with.
  struct RunSeen {
    std::map<uint32_t, uint64_t> frames;
    std::vector<LoggedKey> log;
    std::vector<uint8_t> samples;
    uint64_t firstFrame;
  };
  std::vector<RunSeen> runs;
  const auto keep = [&] {
    runs.push_back({host.Frames, host.LogSeen, host.Samples, host.FirstFrame});
    host.Frames.clear();
    host.Samples.clear();
    host.LogSeen = session.Log();
  };
  bool first = true;
  host.Begins = [&] {
    if (!first) keep();
    first = false;
  };
  host.Host.Run(IntroMain, RunSettings());
  keep();
  ASSERT_TRUE(host.ScriptDone()) << "the script was not played to its end";
  EXPECT_TRUE(viewer.Muted());
  EXPECT_EQ(screen.Level, 0);
  EXPECT_TRUE(viewer.Ended());
  EXPECT_STREQ(viewer.PlayLabel(), "Replay");

  // The first PgDn went to the next page once the starts were known; the quick ones went page
  // by page from there to the last, and no further.
  const std::vector<uint32_t>& starts = session.PageStarts();
  ASSERT_EQ(starts.size(), 30u);
  EXPECT_GE(beforeAt[2], NextOf(starts, aims[1])) << "the first PgDn did not reach the next page";
  EXPECT_LT(beforeAt[2], NextOf(starts, aims[1]) + 150) << "the first PgDn went further than the next page";
  EXPECT_EQ(aims[36], starts.back()) << "35 quick PgDn did not reach the last page";
  EXPECT_EQ(aims[37], starts[28]) << "PgUp on the last page's start did not go to the page before";
  EXPECT_EQ(aims[38], starts[28]) << "PgUp well into page 29 did not go to its start";
  EXPECT_EQ(aims[39], starts[27]);

  // Every frame watched, in every run, is the straight run's with the same keys; so is the
  // sound from where each run was shown.
  size_t compared = 0, soundCompared = 0;
  for (const RunSeen& run : runs) {
    if (run.frames.empty()) continue;
    const Straight straight = StraightRun(Seed, run.log, run.frames.rbegin()->first + 1);
    for (const auto& [frame, hash] : run.frames) {
      auto it = straight.Frames.find(frame);
      ASSERT_NE(it, straight.Frames.end()) << "frame " << frame << " not in the straight run";
      ASSERT_EQ(hash, it->second) << "frame " << frame << " differs from the straight run";
      ++compared;
    }
    const size_t offset = run.firstFrame * 4;
    if (!run.samples.empty() && offset < straight.Samples.size()) {
      const size_t count = std::min(run.samples.size(), straight.Samples.size() - offset);
      EXPECT_EQ(std::memcmp(run.samples.data(), straight.Samples.data() + offset, count), 0)
          << "the sound differs from the straight run after frame " << run.frames.begin()->first;
      soundCompared += count;
    }
    // The pictures taken in this run: named by their frame, showing the straight run's.
    for (const RecordingScreen::Picture& picture : screen.Pictures)
      if (run.frames.count(picture.Frame)) {
        EXPECT_EQ(picture.Stem, Viewer::PictureStem(picture.Frame));
        EXPECT_EQ(picture.Folder, "/pictures");
        EXPECT_EQ(picture.Hash, straight.Frames.at(picture.Frame)) << "the picture shows another frame";
      }
  }
  EXPECT_GT(compared, 1500u);
  EXPECT_GT(soundCompared, 4u * 44100 * 20) << "too little sound compared";
  ASSERT_EQ(screen.Pictures.size(), 2u);
  size_t paused = 0;
  while (std::string(steps[paused].what) != "pause") ++paused;
  EXPECT_EQ(screen.Pictures[0].Frame, aims[paused] + 2) << "the picture is not of the frame paused on";
}

// The lines of a file.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The trace line of the closing's start (what an Esc begins), or "".
std::string ClosingLine(const std::vector<std::string>& trace) {
  for (const std::string& line : trace)
    if (line.find("SlideLogoOut") != std::string::npos) return line;
  return "";
}

// A run saved after seeks and an Esc is the run that was shown: recorded by the capture
// tool's --run, its trace is the shown run's line for line, Esc at its retrace included; a
// seek back before the Esc takes it out of the next run saved.
TEST(Viewer, ASavedRunRecordedWithTheCaptureToolIsTheRunShown) {
  music_fixtures::CardEnvironment card("1", nullptr);
  music_fixtures::ScratchFolder scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const char* dirBefore = std::getenv("ROVURUVA_DIR");
  const std::string dirWas = dirBefore ? dirBefore : "";
  setenv("ROVURUVA_DIR", ROVURUVA_RUN_DIR, 1);

  constexpr uint32_t Seed = 777;
  ReplaySession session(Seed);
  RecordingScreen screen;
  Viewer viewer(session, screen);
  viewer.SetPicturesFolder("/pictures");
  WatchingHost host(viewer);
  const auto press = [](uint32_t after, ViewerAction action) { return ViewerPress{after, action, -1, false}; };
  const auto key = [](uint32_t after, uint8_t code) { return ViewerPress{after, ViewerAction::None, code, false}; };
  host.Script = {
      press(150, ViewerAction::On),     press(0, ViewerAction::On),  // 10 s on
      key(200, 0x39),                   key(3, 0xB9),                // Space, for the intro
      press(100, ViewerAction::Back),                                // before the Space: it goes
      key(300, EscMake),                key(4, EscBreak),
      key(30, 0x1E),                    key(2, 0x9E),                // A, in the closing
      press(2000, ViewerAction::SaveRun),                            // after the end
      press(10, ViewerAction::SaveRun),
      press(10, ViewerAction::FromStart),
      press(400, ViewerAction::SaveRun),                             // the keys taken back
  };
  std::vector<std::vector<pc::TraceEvent>> traces;
  std::vector<size_t> saveRun;  // which run each save was made in
  host.Pressed = [&](size_t i) {
    if (host.Script[i].Action == ViewerAction::SaveRun) saveRun.push_back(traces.size() - 1);
    if (i + 1 == host.Script.size()) pc::RequestStop(0);  // the run from the start ends here
  };
  host.Begins = [&] { traces.emplace_back(); };
  host.StopAt = 0;
  host.TracedRuns = &traces;
  host.Host.Run(IntroMain, RunSettings());
  host.TracedRuns = nullptr;
  ASSERT_TRUE(host.ScriptDone());
  ASSERT_EQ(screen.Runs.size(), 3u);
  ASSERT_EQ(saveRun.size(), 3u);

  // The first save: named by the frame shown, beside the pictures, the seed, the card and
  // the log as it stands (no Space: the seek back took it; one Esc, its release, the A).
  const RecordingScreen::SavedRun& saved = screen.Runs[0];
  EXPECT_EQ(saved.Folder, "/pictures");
  EXPECT_EQ(saved.Stem, Viewer::RunStem(saved.Frame));
  RunRecord record;
  std::string reason;
  ASSERT_TRUE(ReadRunFile(saved.Text, record, reason)) << reason << "\n" << saved.Text;
  EXPECT_EQ(record.Seed, Seed);
  EXPECT_EQ(record.Card, CardChoice::Ultrasound);
  std::vector<uint8_t> codes;
  for (const LoggedKey& logged : record.Keys) codes.push_back(logged.Code);
  EXPECT_EQ(codes, (std::vector<uint8_t>{EscMake, EscBreak, 0x1E, 0x9E})) << saved.Text;
  EXPECT_EQ(screen.Runs[1].Text, saved.Text) << "a second save of the same run differs";

  // Recorded with --run, it gives the trace of the run shown, line for line.
  const auto capture = [&](const std::string& text, const std::string& name) {
    const std::string runPath = scratch.Path() + "/" + name + ".txt", tracePath = scratch.Path() + "/" + name + ".jsonl";
    std::ofstream(runPath, std::ios::binary) << text;
    const CommandLine line = ReadCaptureCommandLine({"--quiet", "--run", runPath, "--trace", tracePath});
    EXPECT_EQ(line.What, CommandLine::Action::Run) << line.Error;
    EXPECT_EQ(RunCapture(IntroMain, line.Options), 0);
    return FileLines(tracePath);
  };
  // The run shown, as the tool writes its events.
  std::vector<std::string> shown;
  for (const pc::TraceEvent& event : traces[saveRun[0]]) shown.push_back(TraceJson(event));
  const std::vector<std::string> recorded = capture(saved.Text, "saved");
  ASSERT_GT(shown.size(), 40u);
  EXPECT_EQ(recorded, shown);
  EXPECT_FALSE(ClosingLine(shown).empty()) << "the run shown has no Esc in its trace";
  EXPECT_EQ(ClosingLine(recorded), ClosingLine(shown));

  // Saved again after going back to the start: no key is left.
  RunRecord plain;
  ASSERT_TRUE(ReadRunFile(screen.Runs[2].Text, plain, reason)) << reason;
  EXPECT_TRUE(plain.Keys.empty()) << screen.Runs[2].Text;

  if (dirBefore) setenv("ROVURUVA_DIR", dirWas.c_str(), 1);
  else unsetenv("ROVURUVA_DIR");
}

// The keys a host delivers by itself (the page's scripted ones) are in its saved run, in
// the order the run had them: at one retrace after the session's own.
TEST(Viewer, ASavedRunHoldsTheHostsOwnKeysInTheirPlaces) {
  music_fixtures::CardEnvironment card(nullptr, "A220 I7 D1");
  ReplaySession session(5);
  RecordingScreen screen;
  Viewer viewer(session, screen);
  WatchingHost host(viewer);
  host.Script = {{49, ViewerAction::None, 0x30, false}, {3, ViewerAction::None, 0xB0, false},
                 {10, ViewerAction::None, -1, false}};
  host.Pressed = [&](size_t i) {
    if (i + 1 == host.Script.size()) pc::RequestStop(0);
  };
  host.Host.BeginRun();
  pc::RunProgram(IntroMain, host.Host, session.Settings(RunSettings()));
  ASSERT_EQ(session.Log().size(), 2u);
  const uint32_t b = session.Log()[0].Retrace, n = session.Log()[1].Retrace;
  ASSERT_LT(b, n);
  // The host's own: one before any of the session's, one at each of theirs, one after.
  screen.Own = {{0, 0x39}, {b, 0x1E}, {n, 0x9E}, {n + 100, 0x01}};
  RunRecord record;
  std::string reason;
  ASSERT_TRUE(ReadRunFile(viewer.RunText(), record, reason)) << reason;
  EXPECT_EQ(record.Seed, 5u);
  EXPECT_EQ(record.Card, CardChoice::Blaster);
  std::vector<std::pair<uint32_t, uint8_t>> got;
  for (const LoggedKey& logged : record.Keys) got.push_back({logged.Retrace, logged.Code});
  const std::vector<std::pair<uint32_t, uint8_t>> expected = {
      {0, 0x39}, {b, 0x30}, {b, 0x1E}, {n, 0xB0}, {n, 0x9E}, {n + 100, 0x01}};
  EXPECT_EQ(got, expected);
}

// The DOS start-up line reaches the terminal once, however often a seek runs the machine again.
TEST(Viewer, TheStartUpLineIsPrintedOncePerProcess) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  ReplaySession session(3);
  RecordingScreen screen;
  Viewer viewer(session, screen);
  WatchingHost host(viewer);
  host.Script = {{100, ViewerAction::On, -1, false}, {10, ViewerAction::Back, -1, false},
                 {10, ViewerAction::FromStart, -1, false}, {10, ViewerAction::FromStart, -1, false}};
  host.StopAt = 1000;
  int runs = 0;
  for (; runs < 10; ++runs) {
    host.Host.BeginRun();
    pc::RunProgram(IntroMain, host.Host, session.Settings(RunSettings()));
    if (!viewer.SeekPending()) break;
  }
  EXPECT_EQ(runs, 4);
  ASSERT_FALSE(host.ConsoleLines().empty());
  std::vector<std::string> lines = host.ConsoleLines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << "a line was printed twice";
}

}  // namespace
