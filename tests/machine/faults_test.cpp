// The faults the intro must live through: its own file missing, unreadable, too short, or
// with a header, driver image or module that does not hold up; the file changed under the
// running intro; the heap too small. Each ends in the run-time's report or in a silent run,
// never in a crash or a hang, and the machine is handed back whole before the report.
//
// The file faults run the real capture tool in a folder of their own; the ones that need a
// hook into the run (a file replaced between two steps, a smaller heap, the machine's state
// at the moment of the report) run the intro in-process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control/keyboard.h"
#include "control/startup.h"
#include "host/headless/capture_host.h"
#include "host/headless/trace_watch.h"
#include "pc/host.h"
#include "pc/sound_engine.h"
#include "tests/music_fixtures.h"
#include "tests/tool_process.h"

namespace {

using namespace music_fixtures;
namespace fs = std::filesystem;

constexpr uint32_t DriverImageBytes = 12278;  // the Ultrasound image, first in the area
constexpr uint32_t ModuleAt = 22708;

int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The built executable and where its resource area begins, by its own header.
struct Executable {
  std::vector<uint8_t> Bytes = ReadBytes(BuiltExe());
  uint32_t Base() const {
    const uint16_t last = Word(Bytes, 2), pages = Word(Bytes, 4);
    return last == 0 ? pages * 512u : (pages - 1u) * 512u + last;
  }
};

// ---- The capture tool in a folder of its own ----------------------------------------------

struct CaptureRun {
  bool Exited = false;  // false: it crashed or had to be killed
  int ExitCode = -1;
  int Signal = 0;
  std::string Out, Err, Trace;
  std::vector<uint8_t> Text;  // the text screen it left
};

// Runs rovuruva-capture in `dir` with only the given card variable set, Esc early so that a
// whole run is short, the trace, the text screen left behind and, with a card, the sound.
// A run that has not ended after a generous limit counts as hung and is killed.
CaptureRun RunCapture(const std::string& dir, const char* card, bool withoutPermissionOverride = false) {
  const std::string tool = std::string(ROVURUVA_RUN_DIR) + "/rovuruva-capture";
  ToolCall call;
  call.Arguments = {"--press", "esc@0", "--trace", dir + "/trace.jsonl", "--text", dir + "/screen.bin"};
  if (card) {
    call.Arguments.push_back("--wav");
    call.Arguments.push_back(dir + "/sound.wav");
  }
  call.Folder = dir;
  call.Scratch = dir;
  // The folder is named outright: without it a missing file would be found elsewhere.
  call.Environment = {{"ULTRASND", ""}, {"BLASTER", ""}, {"ROVURUVA_DIR", dir}};
  if (card) call.Environment.push_back({card, "1"});
  call.WithoutPermissionOverride = withoutPermissionOverride;
  const ToolResult result = RunTool(tool, call);
  CaptureRun run;
  run.Exited = result.Exited;
  run.ExitCode = result.ExitCode;
  run.Signal = result.Signal;
  run.Out = result.Out;
  run.Err = result.Err;
  run.Trace = FileText(dir + "/trace.jsonl");
  run.Text = ReadBytes(dir + "/screen.bin");
  return run;
}

std::string TextRow(const std::vector<uint8_t>& text, int row) {
  std::string line;
  for (int column = 0; column < pc::TextColumns && text.size() == size_t(pc::TextBytes); ++column)
    line += static_cast<char>(text[2 * (row * pc::TextColumns + column)]);
  return line;
}

int InkedCells(const std::vector<uint8_t>& text) {
  int inked = 0;
  for (size_t i = 0; i + 1 < text.size(); i += 2) inked += text[i] != ' ' && text[i] != 0;
  return inked;
}

// The statuses the music loads reported, in order, from a trace.
std::vector<int> MusicStatuses(const std::string& trace) {
  std::vector<int> statuses;
  const std::string lead = "\"event\": \"MusicStatus\", \"status\": ";
  for (size_t at = trace.find(lead); at != std::string::npos; at = trace.find(lead, at + 1)) {
    size_t digits = at + lead.size(), end = digits;
    while (end < trace.size() && trace[end] >= '0' && trace[end] <= '9') ++end;
    if (end > digits) statuses.push_back(std::stoi(trace.substr(digits, end - digits)));
  }
  return statuses;
}

// Four upper-case hexadecimal digits, as a run-time error's address prints its halves.
bool IsAddressHalf(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
         });
}

// `report` ("Runtime error NNN at SSSS:"), the offset's four digits, a full stop and
// `lineEnd` ending `text`.
bool EndsWithReport(const std::string& text, const std::string& report, const std::string& lineEnd) {
  const size_t length = report.size() + 4 + 1 + lineEnd.size();
  if (text.size() < length) return false;
  const std::string tail = text.substr(text.size() - length);
  return tail.compare(0, report.size(), report) == 0 && IsAddressHalf(tail.substr(report.size(), 4)) &&
         tail.substr(report.size() + 4) == "." + lineEnd;
}

class FaultFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  void TearDown() override {
    // A file made unreadable must be readable again to be removed by a user.
    std::error_code ignored;
    fs::permissions(dir_ + "/ROVURUVA.EXE", fs::perms::owner_all, ignored);
  }
  std::string Exe() const { return dir_ + "/ROVURUVA.EXE"; }
  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path();
};

// What each damaged file leads to: the report, its number and unit, and the text screen.
TEST_F(FaultFolder, AFileThatCannotBeReadEndsInTheReportBackInTextMode) {
  struct Case {
    const char* name;
    std::function<void(const std::string& exe)> make;
    int code;
    std::string hint;  // the host's one line after the report, "" for none
  };
  const std::string missing = "rovuruva-capture: ROVURUVA.EXE is not in " + dir_ +
                              " (ROVURUVA_DIR); point ROVURUVA_DIR at the folder that holds it";
  const std::string named = "rovuruva-capture: " + Exe() + ": ";
  const std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, 2, missing},
      {"a link to nothing", [](const std::string& exe) { symlink("nowhere.exe", exe.c_str()); }, 2, missing},
      // What stands in the file's place is named: it is why the intro could not open it.
      {"a directory", [](const std::string& exe) { fs::create_directory(exe); }, 5, named + "it is a folder, not a file"},
      // A pipe would hold a plain open up for ever; it is refused as DOS refuses a device.
      {"a pipe", [](const std::string& exe) { mkfifo(exe.c_str(), 0644); }, 5,
       named + "it is a FIFO (a named pipe), not a file"},
      {"a device", [](const std::string& exe) { symlink("/dev/zero", exe.c_str()); }, 5,
       named + "it is a device, not a file"},
      {"a link in a loop", [](const std::string& exe) { symlink("ROVURUVA.EXE", exe.c_str()); }, 5,
       "rovuruva-capture: cannot read " + Exe() + ": Too many levels of symbolic links"},
      // A file that is there but will not do is the intro's own business.
      {"empty", [](const std::string& exe) { WriteBytes(exe, {}); }, 100, ""},
      {"five bytes", [](const std::string& exe) { WriteBytes(exe, {'M', 'Z', 0x10, 0, 1}); }, 100, ""},
  };
  for (const char* card : {static_cast<const char*>(nullptr), "ULTRASND"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (card ? " with a card" : ", silent"));
      fs::remove_all(Exe());
      c.make(Exe());
      const CaptureRun run = RunCapture(dir_, card);
      ASSERT_TRUE(run.Exited) << "signal " << run.Signal << " " << run.Err;
      EXPECT_EQ(run.ExitCode, c.code);
      char report[40];
      std::snprintf(report, sizeof report, "Runtime error %03d at 1C4E:", c.code);
      // Printed once, after the notice; nothing of the music was loaded.
      EXPECT_EQ(CountOf(run.Out, "Runtime error"), 1) << run.Out;
      EXPECT_TRUE(EndsWithReport(run.Out, report, "\n")) << run.Out;
      EXPECT_EQ(run.Out.rfind("KALMO presents ROVURUVA 1994\n", 0), 0u) << run.Out;
      EXPECT_TRUE(MusicStatuses(run.Trace).empty());
      // Left behind: the text mode, with the report at its top left.
      EXPECT_EQ(TextRow(run.Text, 0).rfind(report, 0), 0u) << TextRow(run.Text, 0);
      // Without the file the host says where it looked, in one line; with something else in
      // its place, what that is.
      EXPECT_EQ(run.Err, c.hint.empty() ? "" : c.hint + "\n");
    }
  }
}

// chmod 000 stops everyone; root too, run without the right to override permissions.
TEST_F(FaultFolder, AnUnreadableFileEndsInError5) {
  WriteBytes(Exe(), Executable().Bytes);
  fs::permissions(Exe(), fs::perms::none);
  const CaptureRun run = RunCapture(dir_, nullptr, /*withoutPermissionOverride=*/true);
  ASSERT_TRUE(run.Exited);
  EXPECT_EQ(run.ExitCode, 5) << run.Err;
  EXPECT_EQ(CountOf(run.Out, "Runtime error 005 at 1C4E:"), 1) << run.Out;
  EXPECT_EQ(run.Err, "rovuruva-capture: cannot read " + Exe() + ": Permission denied\n");
}

// A file the header or the resource area of which does not hold up: the loads report their
// status, the music stays silent and the presentation runs to its end; the WAV asked for is
// not made, and the tool says which load refused.
TEST_F(FaultFolder, ADamagedResourceAreaGivesASilentRunAndNoWav) {
  const Executable built;
  const uint32_t base = built.Base();
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::vector<int> statuses;  // driver load, module load
  };
  auto setPages = [](std::vector<uint8_t>& b, uint16_t last, uint16_t pages) {
    b[2] = static_cast<uint8_t>(last);
    b[3] = static_cast<uint8_t>(last >> 8);
    b[4] = static_cast<uint8_t>(pages);
    b[5] = static_cast<uint8_t>(pages >> 8);
  };
  const std::vector<Case> cases = {
      // The header's page counts point past the end of the file: nothing to read there.
      {"pages past the end", [&](auto& b) { setPages(b, 0, 0xFFFF); }, {100, 11}},
      {"no pages at all", [&](auto& b) { setPages(b, 1, 0); }, {100, 11}},
      {"header one page late", [&](auto& b) { setPages(b, b[2] | b[3] << 8, (b[4] | b[5] << 8) + 1); }, {10, 11}},
      {"driver zero-filled",
       [&](auto& b) { std::fill(b.begin() + base, b.begin() + base + DriverImageBytes, 0); }, {10, 11}},
      {"driver signature damaged", [&](auto& b) { b[base + 50] ^= 0x20; }, {10, 11}},
      {"file ends inside the driver header", [&](auto& b) { b.resize(base + 100); }, {100, 11}},
      // The driver's header and card are all there; the module is not.
      {"file ends inside the driver", [&](auto& b) { b.resize(base + 1000); }, {0, 11}},
      {"module mark damaged", [&](auto& b) { b[base + ModuleAt + 3] = 0; }, {0, 11}},
      {"module cut inside its header", [&](auto& b) { b.resize(base + ModuleAt + 100); }, {0, 11}},
            // The player would take it and play what is there; the card will not.
      {"module cut behind its header", [&](auto& b) { b.resize(base + ModuleAt + 400); }, {0, 4}},
      {"module's last sample cut", [&](auto& b) { b.pop_back(); }, {0, 4}},
      {"module body zero-filled",
       [&](auto& b) { std::fill(b.begin() + base + ModuleAt + 8, b.end(), 0); }, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = built.Bytes;
    c.damage(bytes);
    WriteBytes(Exe(), bytes);
    const CaptureRun run = RunCapture(dir_, "ULTRASND");
    ASSERT_TRUE(run.Exited) << "signal " << run.Signal << " " << run.Err;
    EXPECT_EQ(MusicStatuses(run.Trace), c.statuses);
    // The presentation ran to its end.
    EXPECT_NE(run.Trace.find("\"event\": \"Exit\", \"code\": 0"), std::string::npos);
    EXPECT_EQ(run.Out, "KALMO presents ROVURUVA 1994\n");
    // No WAV, and a line that says which load refused and its status.
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_FALSE(fs::exists(dir_ + "/sound.wav"));
    // (each status's words are TraceWatch's; here: the load's, and a status the engine gives)
    const std::string why =
        c.statuses.front() != 0
            ? "the sound driver was refused: " + MusicStatusText(MusicLoad::Driver, c.statuses.front())
            : "the music module was refused: " + MusicStatusText(MusicLoad::Module, c.statuses.back());
    EXPECT_NE(run.Err.find("no music for " + dir_ + "/sound.wav: " + why), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("does not give"), std::string::npos) << run.Err;
    // The credits screen is left, as after any run.
    EXPECT_GT(InkedCells(run.Text), 500);
  }
}

// The undamaged file, for contrast: the same run plays.
TEST_F(FaultFolder, TheBuiltFileInTheSameRunPlays) {
  WriteBytes(Exe(), Executable().Bytes);
  const CaptureRun run = RunCapture(dir_, "ULTRASND");
  ASSERT_TRUE(run.Exited);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(MusicStatuses(run.Trace), (std::vector<int>{0, 0}));
}

// ---- In-process: hooks into the run and the machine at the moment of the report -----------

// Notes how the machine stands whenever a report is printed.
struct MachineAtReport {
  bool TextMode, KeyboardVectorBack, SoundStopped, CardReleased;
};

class FaultHost : public CaptureHost {
 public:
  std::vector<MachineAtReport> Reports;
  // A test may act once, at the first event of a kind.
  std::string HookEvent;
  std::function<void()> Hook;
  void Traced(const pc::TraceEvent& event) override {
    CaptureHost::Traced(event);
    if (Hook && event.Kind == HookEvent) {
      auto once = std::move(Hook);
      Hook = nullptr;
      once();
    }
  }
  void ConsoleLine(const std::string& text) override {
    if (text.rfind("Runtime error", 0) == 0) {
      pc::SoundFormat format;
      bool interpolates = false;
      Reports.push_back({pc::VideoMode() == pc::TextMode,
                         pc::GetInterruptVector(pc::KeyboardInterrupt) != &KeyboardHandler,
                         !pc::SoundOutputRunning() && !pc::MusicPlaying(),
                         !pc::CurrentCard(format, interpolates)});
    }
    CaptureHost::ConsoleLine(text);
  }
};


struct InProcessRun {
  int ExitCode;
  std::vector<std::string> Console;
  std::vector<pc::TraceEvent> Trace;
  std::vector<MachineAtReport> Reports;
  bool Sounded;
};

InProcessRun RunIntro(const pc::MachineSettings& settings, const std::string& event = "",
                      std::function<void()> hook = nullptr) {
  FaultHost host;
  ScriptedKey esc;
  ParseScriptedKey("esc@0", esc);
  host.Keys.Add(esc);
  host.RecordSound = true;
  InProcessRun run;
  host.TraceLog = &run.Trace;
  host.HookEvent = event;
  host.Hook = std::move(hook);
  run.ExitCode = pc::RunProgram(IntroMain, host, settings);
  run.Console = host.ConsoleLines();
  run.Reports = host.Reports;
  run.Sounded = host.Sound.Started();
  return run;
}

void ExpectRestoredBeforeTheReport(const InProcessRun& run) {
  ASSERT_EQ(run.Reports.size(), 1u);
  EXPECT_TRUE(run.Reports[0].TextMode);
  EXPECT_TRUE(run.Reports[0].KeyboardVectorBack);
  EXPECT_TRUE(run.Reports[0].SoundStopped);
  EXPECT_TRUE(run.Reports[0].CardReleased);
  // And so it stays once the program has ended.
  EXPECT_EQ(pc::VideoMode(), pc::TextMode);
  EXPECT_NE(pc::GetInterruptVector(pc::KeyboardInterrupt), &KeyboardHandler);
  EXPECT_FALSE(pc::SoundOutputRunning());
}

TEST(HeapFault, NoRoomForTheVirtualSurfaceIsError203WithTheMachineHandedBack) {
  for (const char* card : {static_cast<const char*>(nullptr), "1"}) {
    CardEnvironment env(card, nullptr);
    pc::MachineSettings settings;
    settings.Directory = ROVURUVA_RUN_DIR;
    settings.HeapLimit = 63999;  // one byte short
    const InProcessRun run = RunIntro(settings);
    EXPECT_EQ(run.ExitCode, 203);
    ASSERT_EQ(run.Console.size(), 2u);
    const std::string& line = run.Console[1];
    // "Runtime error 203 at SSSS:OOOO.", whole.
    EXPECT_TRUE(line.size() == 31 && IsAddressHalf(line.substr(21, 4)) &&
                EndsWithReport(line, "Runtime error 203 at " + line.substr(21, 4) + ":", ""))
        << line;
    ExpectRestoredBeforeTheReport(run);
    // It ends before the file is ever opened.
    for (const pc::TraceEvent& traced : run.Trace) EXPECT_NE(traced.Kind, "LocateResources");
  }
}

// The file is replaced after LocateResources has read its header and before the music is
// loaded from it, or after the music is in memory.
TEST(ReplacedFile, BetweenTheHeaderAndTheLoadsTheRunReportsOrGoesOnSilent) {
  const Executable built;
  struct Case {
    const char* name;
    const char* event;  // the moment of the replacement
    std::function<void(const std::string& exe)> replace;
    int exitCode;
    std::vector<int> statuses;
    bool sounded;  // the sound output ran
  };
  const std::vector<Case> cases = {
      {"removed", "LoadSoundDriver", [](const std::string& exe) { fs::remove(exe); }, 2, {2}, false},
      {"a directory", "LoadSoundDriver",
       [](const std::string& exe) { fs::remove(exe); fs::create_directory(exe); }, 5, {5}, false},
      {"five bytes", "LoadSoundDriver", [](const std::string& exe) { WriteBytes(exe, {'M', 'Z', 0, 0, 1}); },
       0, {100, 11}, false},
      // The area moved on by 512 bytes while the header read before still points to the old
      // place: the driver's signature is not there.
      {"shifted", "LoadSoundDriver",
       [&](const std::string& exe) {
         std::vector<uint8_t> bytes = built.Bytes;
         bytes.insert(bytes.begin() + 64, 512, 0);
         WriteBytes(exe, bytes);
       },
       0, {10, 11}, false},
      // Between driver and module.
      {"module gone", "LoadMusicModule", [](const std::string& exe) { fs::remove(exe); }, 2, {0}, false},
      // The module is in memory: nothing reads the file any more.
      {"after the start", "StartMusicPlayback", [](const std::string& exe) { fs::remove(exe); }, 0, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardEnvironment env("1", nullptr);
    const ScratchFolder scratch;
    const std::string dir = scratch.Path();
    WriteBytes(dir + "/ROVURUVA.EXE", built.Bytes);
    pc::MachineSettings settings;
    settings.Directory = dir;
    bool playedToTheEnd = false;
    const InProcessRun run = RunIntro(settings, c.event, [&] { c.replace(dir + "/ROVURUVA.EXE"); });
    EXPECT_EQ(run.ExitCode, c.exitCode);
    std::vector<int> statuses;
    for (const pc::TraceEvent& traced : run.Trace) {
      if (traced.Kind == "MusicStatus") statuses.push_back(traced.Field("status").value_or(-1));
      if (traced.Kind == "SlideLogoOut") playedToTheEnd = true;
    }
    EXPECT_EQ(statuses, c.statuses);
    if (c.exitCode != 0) {
      // The module loader's own open fails: the report names its unit.
      char unit[40];
      std::snprintf(unit, sizeof unit, "Runtime error %03d at 1C3B:", c.exitCode);
      ASSERT_FALSE(run.Console.empty());
      EXPECT_EQ(run.Console.back().rfind(unit, 0), 0u) << run.Console.back();
      ExpectRestoredBeforeTheReport(run);
      EXPECT_FALSE(playedToTheEnd);
    } else {
      EXPECT_TRUE(run.Reports.empty());
      EXPECT_TRUE(playedToTheEnd);
      EXPECT_FALSE(pc::SoundOutputRunning());
    }
    EXPECT_EQ(run.Sounded, c.sounded);
  }
}

}  // namespace
