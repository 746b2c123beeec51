// rovuruva-capture as a user runs it: the run that ends by itself, the outputs that could not
// be made, the files that could not be written, signals at several moments, an ffmpeg that
// stalls or fails, and the container each extension chooses. Every run has a temporary
// folder ($TMPDIR) of its own, which must be as empty after it as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "formats/png_file.h"
#include "host/headless/ffmpeg_pipe.h"
#include "tests/music_fixtures.h"
#include "tests/tool_process.h"

namespace {

namespace fs = std::filesystem;
using music_fixtures::ScratchFolder;

const std::string Tool = std::string(ROVURUVA_RUN_DIR) + "/rovuruva-capture";
constexpr const char* Card = "240,3,3,5,5";

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
  return names;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + " ";
  return text;
}

// Processes whose command line mentions `text` (a child that outlived the tool).
int ProcessesNaming(const std::string& text) {
  int found = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end while it is read: read it as plain bytes, whatever comes.
    std::string line;
    if (FILE* file = std::fopen((entry.path().string() + "/cmdline").c_str(), "rb")) {
      char buffer[4096];
      const size_t got = std::fread(buffer, 1, sizeof buffer, file);
      line.assign(buffer, got);
      std::fclose(file);
    }
    for (char& c : line)
      if (c == '\0') c = ' ';
    found += line.find(text) != std::string::npos;
  }
  return found;
}

// Processes naming `text` once those the tool killed as it ended are gone. A killed process
// still shows its command line until the kernel has run it to its end, which on a busy machine
// may come a moment after the tool's own exit; one that lives on is still there 10 s later.
int ProcessesOutliving(const std::string& text) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int found = ProcessesNaming(text);
  while (found > 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    found = ProcessesNaming(text);
  }
  return found;
}

std::map<std::string, std::string> ProbeFile(const std::string& path) {
  const std::string command = "ffprobe -v error -show_entries stream=codec_name:format=format_name:format_tags=major_brand "
                              "-of default=noprint_wrappers=1 '" + path + "'";
  std::map<std::string, std::string> found;
  FILE* pipe = popen(command.c_str(), "r");
  char line[512];
  while (pipe && std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    std::string& slot = found[text.substr(0, eq)];
    slot += (slot.empty() ? "" : ",") + text.substr(eq + 1);
  }
  if (pipe) pclose(pipe);
  return found;
}

// Whether ffmpeg reads the whole file without a word of error.
bool DecodesCleanly(const std::string& path) {
  const std::string command = "ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[256];
  const bool quiet = std::fread(buffer, 1, sizeof buffer, pipe) == 0;
  return pclose(pipe) == 0 && quiet;
}

class CaptureTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.Path().empty());
    for (const std::string& folder : {tmp_, out_, io_}) fs::create_directory(folder);
  }

  ToolCall Call(std::vector<std::string> arguments, const char* card = nullptr) const {
    ToolCall call;
    call.Arguments = std::move(arguments);
    call.Folder = ROVURUVA_RUN_DIR;
    call.Scratch = io_;
    call.Environment = {{"TMPDIR", tmp_}, {"ULTRASND", card ? card : ""}, {"BLASTER", ""}};
    return call;
  }
  ToolResult Run(std::vector<std::string> arguments, const char* card = nullptr) const {
    return RunTool(Tool, Call(std::move(arguments), card));
  }
  // Nothing left behind: no temporary file, no partial output, no child still running.
  void ExpectNothingLeft() const {
    EXPECT_TRUE(Entries(tmp_).empty()) << Listed(Entries(tmp_));
    EXPECT_TRUE(Entries(out_).empty()) << Listed(Entries(out_));
    EXPECT_EQ(ProcessesOutliving(root_.Path()), 0);
  }

  ScratchFolder root_;
  std::string tmp_ = root_.Path() + "/tmp", out_ = root_.Path() + "/out", io_ = root_.Path() + "/io";
};

TEST_F(CaptureTool, EndsByItselfAfterTheWholePresentation) {
  const ToolResult run = Run({"--trace", out_ + "/trace.jsonl", "--text", out_ + "/screen.bin"});
  ASSERT_TRUE(run.Exited) << run.Err;
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const std::string trace = FileText(out_ + "/trace.jsonl");
  const size_t rest = trace.find("\"event\": \"SwarmRests\", \"page\": 30, \"hold\": 0");
  ASSERT_NE(rest, std::string::npos) << "the last page's swarm came to rest";
  EXPECT_NE(trace.find("\"event\": \"ShowCredits\"", rest), std::string::npos);
  EXPECT_NE(trace.find("\"event\": \"Exit\", \"code\": 0", rest), std::string::npos);
  EXPECT_EQ(fs::file_size(out_ + "/screen.bin"), 4000u);
  EXPECT_EQ(Entries(out_).size(), 2u) << Listed(Entries(out_));
  EXPECT_TRUE(Entries(tmp_).empty());
}

// A shot with --size and --scaler is the picture as a window of that size shows it: by the
// nearest scaler at 1280x960 every pixel is the screen's pixel beneath its centre, in the
// plain shot's colours; the integer scaler there puts the screen three times across and
// four times down (960x800, nearest 4:3) in the middle with black around it; and the crt scaler at 1280x960 keeps the screen's
// brightness (within a tenth) while its rows vary with the scan lines.
TEST_F(CaptureTool, AShotAtASizeIsThePictureAWindowOfThatSizeShows) {
  const ToolResult run = Run({"--seed", "5", "--stop-after", "1001", "--shot", "1000:" + out_ + "/plain.png"});
  ASSERT_TRUE(run.Exited && run.ExitCode == 0) << run.Err;
  formats::IndexedImage plain;
  std::string reason;
  ASSERT_TRUE(formats::ReadIndexedPng(out_ + "/plain.png", plain, reason)) << reason;
  ASSERT_EQ(plain.Width, 320);
  auto screen = [&](int x, int y, int c) { return plain.Palette[plain.Pixels[y * 320 + x] * 3 + c]; };
  struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;
    int At(int x, int y, int c) const { return Rgba[(static_cast<size_t>(y) * Width + x) * 4 + c]; }
  };
  auto shot = [&](const std::vector<std::string>& shape) {
    std::vector<std::string> arguments = {"--seed", "5", "--stop-after", "1001", "--shot", "1000:" + out_ + "/sized.png"};
    arguments.insert(arguments.end(), shape.begin(), shape.end());
    const ToolResult sized = Run(arguments);
    EXPECT_TRUE(sized.Exited && sized.ExitCode == 0) << sized.Err;
    Picture picture;
    std::string why;
    EXPECT_TRUE(formats::ReadRgbaPng(out_ + "/sized.png", picture.Width, picture.Height, picture.Rgba, why)) << why;
    fs::remove(out_ + "/sized.png");
    return picture;
  };
  {
    SCOPED_TRACE("nearest at 1280x960");
    const Picture p = shot({"--size", "1280x960", "--scaler", "nearest"});
    ASSERT_EQ(p.Width, 1280);
    ASSERT_EQ(p.Height, 960);
    int differ = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 1280; ++x)
        for (int c = 0; c < 3; ++c) differ += p.At(x, y, c) != screen(x / 4, (2 * y + 1) * 200 / (2 * 960), c);
    EXPECT_EQ(differ, 0);
  }
  {
    SCOPED_TRACE("integer at 1280x960");
    const Picture p = shot({"--size", "1280x960", "--scaler", "integer"});
    ASSERT_EQ(p.Width, 1280);
    ASSERT_EQ(p.Height, 960);
    int differ = 0, border = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 1280; ++x) {
        const bool inside = x >= 160 && x < 1120 && y >= 80 && y < 880;
        for (int c = 0; c < 3; ++c) {
          if (inside) differ += p.At(x, y, c) != screen((x - 160) / 3, (y - 80) / 4, c);
          else border += p.At(x, y, c) != 0;
        }
      }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(border, 0);
  }
  {
    SCOPED_TRACE("crt at 1280x960");
    const Picture p = shot({"--size", "1280x960", "--scaler", "crt"});
    ASSERT_EQ(p.Width, 1280);
    ASSERT_EQ(p.Height, 960);
    double shown = 0, source = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 1280; ++x) shown += p.At(x, y, 0) + p.At(x, y, 1) + p.At(x, y, 2);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) source += screen(x, y, 0) + screen(x, y, 1) + screen(x, y, 2);
    const double ratio = (shown / (1280.0 * 960)) / (source / (320.0 * 200));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.1);
    // A scan line's middle row (4.8 rows a line: row 2 of line 10) against the row between
    // two lines (row 4.8 * 11 - 0.5 rounded), on the panel's left where the screen is lit.
    long middle = 0, between = 0;
    for (int x = 0; x < 400; ++x) {
      middle += p.At(x, 50, 1);
      between += p.At(x, 52, 1);
    }
    EXPECT_NE(middle, between);
  }
}

TEST_F(CaptureTool, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow) {
  const struct {
    std::vector<std::string> Arguments;
    int Code;
    const char* Out;
    const char* Err;
  } cases[] = {
      {{"--version"}, 0, "rovuruva-capture 1.0.0\n", ""},
      {{"-h"}, 0, "usage: rovuruva-capture", ""},
      {{"--foo"}, 2, "", "rovuruva-capture: unknown option --foo (see --help)\n"},
      {{"--trace"}, 2, "", "rovuruva-capture: --trace needs a value: a file name\n"},
      {{"--press", "ESC@4294967296"}, 2, "", "rovuruva-capture: --press takes KEY@N"},
      {{"--video", "OUT/run.avi"}, 2, "", "unknown extension .avi"},
      {{"--video", "OUT/run"}, 2, "", "the name has no extension"},
      // A video of a run that nothing ends would fill the disk.
      {{"--until", "never", "--video", "OUT/run.mp4"}, 2, "", "--video with --until never needs --stop-after N"},
      {{"--shot", "5:OUT/a.png", "--shot", "5:OUT/b.png"}, 2, "", "--shot 5: given twice"},
      {{"--size", "640x480", "--trace", "OUT/t.jsonl"}, 2, "", "--size goes with --video FILE"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.Arguments;
    for (std::string& a : arguments)
      if (a.rfind("OUT/", 0) == 0) a = out_ + a.substr(3);
    SCOPED_TRACE(arguments.front());
    const ToolResult run = Run(arguments);
    EXPECT_EQ(run.ExitCode, c.Code) << run.Err;
    EXPECT_EQ(run.Out.rfind(c.Out, 0), 0u) << run.Out;
    if (*c.Err) {
      EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    } else {
      EXPECT_EQ(run.Err, "");
    }
    // Refused before anything ran.
    ExpectNothingLeft();
  }
}

TEST_F(CaptureTool, AnOutputThatWasNotMadeIsAnErrorNamingIt) {
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Card;
    const char* Said;
  } cases[] = {
      {"shot after the end", {"--shot", "99999:OUT/late.png", "--stop-after", "100"}, nullptr,
       "no shot 99999:OUT/late.png: the run ended at retrace 100"},
      {"no card", {"--wav", "OUT/sound.wav", "--press", "esc@0"}, nullptr,
       "no music for OUT/sound.wav: no sound card named"},
      {"stopped before the music", {"--wav", "OUT/sound.wav", "--stop-after", "10"}, Card,
       "no music for OUT/sound.wav: the run ended before the music started"},
      {"thumbnail after the end", {"--thumbnail", "OUT/late.png", "--thumbnail-at", "99999", "--stop-after", "100"},
       nullptr, "no thumbnail OUT/late.png: the run ended at retrace 100"},
      {"thumbnail before the swarm rests", {"--thumbnail", "OUT/rest.jpg", "--stop-after", "100"}, nullptr,
       "no thumbnail OUT/rest.jpg: the run ended at retrace 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> arguments = c.Arguments;
    for (std::string& a : arguments)
      if (a.find("OUT/") != std::string::npos) a.replace(a.find("OUT/"), 3, out_);
    std::string said = c.Said;
    said.replace(said.find("OUT/"), 3, out_);
    const ToolResult run = Run(arguments, c.Card);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("rovuruva-capture: " + said), std::string::npos) << run.Err;
    ExpectNothingLeft();
  }
}

TEST_F(CaptureTool, AFailedWriteEndsTheRunWithOneLineNamingTheFile) {
  const std::string gone = root_.Path() + "/gone", folder = io_ + "/folder.png";
  fs::create_directory(folder);
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Card;
    std::string File, Why;
  } cases[] = {
      {"trace on a full disk", {"--trace", "/dev/full"}, nullptr, "/dev/full", "No space left on device"},
      {"text on a full disk", {"--text", "/dev/full", "--press", "esc@0"}, nullptr, "/dev/full", "No space left"},
      {"sound on a full disk", {"--wav", "/dev/full", "--press", "esc@0"}, Card, "/dev/full", "No space left"},
      {"shot on a full disk", {"--shot", "5:/dev/full", "--stop-after", "9"}, nullptr, "/dev/full", "No space left"},
      {"no such folder", {"--shot", "5:" + gone + "/shot.png"}, nullptr, gone + "/shot.png",
       "No such file or directory"},
      {"thumbnail in no such folder", {"--thumbnail", gone + "/t.png", "--stop-after", "9"}, nullptr, gone + "/t.png",
       "No such file or directory"},
      {"thumbnail over a folder", {"--thumbnail", folder, "--stop-after", "9"}, nullptr, folder, "Is a directory"},
      {"chapters over a folder", {"--video", out_ + "/a.mp4", "--chapters", folder, "--press", "esc@0"}, nullptr, folder,
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ToolResult run = Run(c.Arguments, c.Card);
    ASSERT_TRUE(run.Exited) << run.Err;
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("rovuruva-capture: cannot write"), std::string::npos) << run.Err;
    size_t lines = 0;
    for (size_t at = run.Err.find(c.File); at != std::string::npos; at = run.Err.find(c.File, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << run.Err;
    EXPECT_NE(run.Err.find(c.Why), std::string::npos) << run.Err;
    ExpectNothingLeft();
  }
}

// The folder the file was to go into is removed while the run writes it.
TEST_F(CaptureTool, AFolderThatVanishesIsAnErrorAtTheEnd) {
  const std::string folder = out_ + "/later";
  fs::create_directory(folder);
  ToolCall call = Call({"--wav", folder + "/sound.wav", "--stop-after", "30000"}, Card);
  call.Signal = SIGCONT;  // harmless: only the moment matters
  call.SendWhen = [&] {
    if (Entries(folder).empty()) return false;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return true;
  };
  const ToolResult run = RunTool(Tool, call);
  ASSERT_TRUE(run.SignalSent);
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Err.find("cannot write " + folder + "/sound.wav: No such file or directory"), std::string::npos)
      << run.Err;
  ExpectNothingLeft();
}

TEST_F(CaptureTool, ASignalAtAnyMomentLeavesNothingBehind) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null"), 0) << "ffmpeg is needed (apt-get install ffmpeg)";
  const std::string err = io_ + "/stderr.txt";
  auto soundDone = [err] { return FileText(err).find("rovuruva-capture: sound,") != std::string::npos; };
  std::chrono::steady_clock::time_point since{};
  const struct {
    const char* Name;
    int Signal;
    std::vector<std::string> Arguments;
    const char* Card;
    std::function<bool()> When;
  } cases[] = {
      {"INT in the sound pass", SIGINT, {"--until", "never", "--stop-after", "1000000000", "--video", out_ + "/run.mp4"},
       Card,
       [&] { return !Entries(tmp_).empty() && !Entries(tmp_ + "/" + Entries(tmp_)[0]).empty(); }},
      {"TERM as the picture begins", SIGTERM,
       {"--video", out_ + "/run.mkv", "--size", "320x240", "--trace", out_ + "/trace.jsonl"}, Card, soundDone},
      {"HUP in the picture pass", SIGHUP, {"--video", out_ + "/run.webm", "--size", "320x240"}, Card,
       [&] {
         if (!soundDone()) return false;
         if (since == std::chrono::steady_clock::time_point{}) since = std::chrono::steady_clock::now();
         return std::chrono::steady_clock::now() - since > std::chrono::seconds(1);
       }},
      {"TERM while the sound is written", SIGTERM,
       {"--until", "never", "--stop-after", "1000000000", "--wav", out_ + "/sound.wav"}, Card,
       [&] {
         for (const std::string& name : Entries(out_))
           if (fs::file_size(out_ + "/" + name) > 1000000) return true;
         return false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    since = {};
    ToolCall call = Call(c.Arguments, c.Card);
    call.Signal = c.Signal;
    call.SendWhen = c.When;
    const ToolResult run = RunTool(Tool, call);
    ASSERT_TRUE(run.SignalSent) << run.Err;
    ASSERT_TRUE(run.Exited) << "signal " << run.Signal << " " << run.Err;
    EXPECT_EQ(run.ExitCode, 128 + c.Signal) << run.Err;
    EXPECT_NE(run.Err.find("stopped by SIG"), std::string::npos) << run.Err;
    ExpectNothingLeft();
  }
}

// A stand-in for ffmpeg that misbehaves in one way each; the tool ends it and says what it did.
TEST_F(CaptureTool, AnFfmpegThatStallsOrFailsIsReportedTruly) {
  const std::string bin = root_.Path() + "/bin";
  fs::create_directory(bin);
  const struct {
    const char* Name;
    const char* Script;
    const char* Said;
  } cases[] = {
      {"never reads", "sleep 60", "ffmpeg has taken nothing for 0.5 s and was ended"},
      {"exits at once", "exit 0", "ffmpeg stopped reading its input"},
      {"killed", "kill -9 $$", "ffmpeg stopped reading its input and was killed by signal 9"},
      {"fails at the end", "cat >/dev/null; exit 3", "ffmpeg exited with code 3"},
      // Exit code 0 and a file that is not a video: nothing may be called finished.
      {"writes nothing", "cat >/dev/null; exit 0", "the video ffmpeg wrote is broken (0 bytes)"},
      {"writes 5 bytes", "cat >/dev/null; for last; do :; done; printf 12345 >\"$last\"", "broken (5 bytes)"},
      {"an MP4 without its index (a trailer that did not fit)",
       "cat >/dev/null; for last; do :; done; "
       "printf '\\000\\000\\000\\030ftypisom\\000\\000\\002\\000isomiso2\\000\\000\\000\\020mdat12345678' >\"$last\"",
       "broken (40 bytes): no index ('moov' box)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      std::ofstream fake(bin + "/ffmpeg", std::ios::trunc);
      fake << "#!/bin/sh\n" << c.Script << "\n";
    }
    fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
    ToolCall call = Call({"--press", "esc@0", "--size", "320x240", "--video", out_ + "/run.mp4"}, Card);
    call.Environment.push_back({"PATH", bin + ":/usr/bin:/bin"});
    call.Environment.push_back({"ROVURUVA_FFMPEG_STALL_MS", "500"});
    const ToolResult run = RunTool(Tool, call);
    ASSERT_TRUE(run.Exited) << run.Err;
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("failed with exit code 0"), std::string::npos) << run.Err;
    ExpectNothingLeft();
  }
}

// ffmpeg itself runs into a limit and, for some containers, still exits 0 after "Error
// writing trailer": a file-size limit (as a full disk; its signal ignored, as the tool ignores
// it) or few open files (the MP4 muxer cannot open the file again to move its index to the
// front). The tool says so in one line of its own and leaves no file; a run that came through
// whole anyway must have left a file that ffmpeg decodes from end to end without an error. The limits are ffmpeg's alone, set
// by a stand-in that starts the real one.
TEST_F(CaptureTool, AVideoFfmpegCouldNotFinishIsNotWritten) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  const std::string bin = root_.Path() + "/bin";
  fs::create_directory(bin);
  struct Case {
    std::string Limit;
    std::vector<const char*> Files;
  };
  std::vector<Case> cases = {{"ulimit -f 100\ntrap '' XFSZ", {"run.mp4", "run.mkv", "run.webm", "run.mov"}}};
  // How many files ffmpeg opens depends on its build: every limit from too few to start to
  // enough to finish, one of which lets it write the media but not the index.
  for (int files = 5; files <= 12; ++files) cases.push_back({"ulimit -n " + std::to_string(files), {"run.mp4"}});
  for (const auto& c : cases) {
    {
      std::ofstream fake(bin + "/ffmpeg", std::ios::trunc);
      fake << "#!/bin/sh\n" << c.Limit << "\nPATH=/usr/local/bin:/usr/bin:/bin exec ffmpeg \"$@\"\n";
    }
    fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
    for (const char* file : c.Files) {
      SCOPED_TRACE(c.Limit + ": " + file);
      const std::string video = out_ + "/" + file;
      ToolCall call = Call({"--quiet", "--press", "esc@0", "--size", "320x240", "--subtitles", io_ + "/pages.srt",
                            "--video", video},
                           Card);
      call.Environment.push_back({"PATH", bin + ":/usr/bin:/bin"});
      const ToolResult run = RunTool(Tool, call);
      ASSERT_TRUE(run.Exited) << "signal " << run.Signal << " " << run.Err;
      if (run.ExitCode == 0) {
        EXPECT_TRUE(DecodesCleanly(video)) << "exit 0 with a video that does not decode cleanly";
        fs::remove(video);
      } else {
        EXPECT_EQ(run.ExitCode, 1) << run.Err;
        EXPECT_NE(run.Err.find("rovuruva-capture: cannot write " + video + ": "), std::string::npos) << run.Err;
        size_t ours = 0;
        for (size_t at = run.Err.find("rovuruva-capture:"); at != std::string::npos;
             at = run.Err.find("rovuruva-capture:", at + 1))
          ++ours;
        EXPECT_EQ(ours, 1u) << run.Err;
      }
      fs::remove(io_ + "/pages.srt");
      ExpectNothingLeft();
    }
  }
}

// On a terminal the progress line is redrawn in place; a stop signal's line starts a line of
// its own rather than being glued to it.
TEST_F(CaptureTool, TheStopLineOnATerminalStartsALineOfItsOwn) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TMPDIR", tmp_.c_str(), 1);
    setenv("ULTRASND", Card, 1);
    if (chdir(ROVURUVA_RUN_DIR) != 0) _exit(126);
    const std::string video = out_ + "/run.mp4";
    execl(Tool.c_str(), Tool.c_str(), "--until", "never", "--stop-after", "1000000000", "--video", video.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  bool sent = false, ended = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ended && std::chrono::steady_clock::now() < limit) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t got = read(terminal, buffer, sizeof buffer);
      if (got <= 0) ended = true;  // the tool has ended and its terminal closed
      else seen.append(buffer, static_cast<size_t>(got));
    }
    // Once the progress line has been drawn in place twice, stop the run.
    if (!sent && std::count(seen.begin(), seen.end(), '\r') >= 2) {
      kill(child, SIGINT);
      sent = true;
    }
  }
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << "status " << status;
  close(terminal);
  ASSERT_TRUE(sent) << seen;
  const size_t line = seen.find("rovuruva-capture: stopped by SIGINT");
  ASSERT_NE(line, std::string::npos) << seen;
  ASSERT_GT(line, 0u);
  EXPECT_EQ(seen[line - 1], '\n') << "glued to: " << seen.substr(line > 60 ? line - 60 : 0, 60);
  ExpectNothingLeft();
}

// No ffmpeg: the video cannot be made (exit 1, as for any output), not a wrong command line.
TEST_F(CaptureTool, AMissingFfmpegIsAnOutputThatCannotBeMade) {
  ToolCall call = Call({"--press", "esc@0", "--video", out_ + "/run.mp4"});
  call.Environment.push_back({"PATH", root_.Path() + "/no-such-folder"});
  const ToolResult run = RunTool(Tool, call);
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_EQ(run.Err, "rovuruva-capture: --video needs ffmpeg, and there is none on PATH. On Debian: apt-get install ffmpeg\n");
  ExpectNothingLeft();
}

// A stop signal while ffmpeg finishes the file (a stand-in that takes its time once its input
// has ended): the signal's exit code, and none of the outputs committed.
TEST_F(CaptureTool, AStopSignalWhileFfmpegFinishesCommitsNothing) {
  const std::string bin = root_.Path() + "/bin", mark = root_.Path() + "/finishing";
  fs::create_directory(bin);
  {
    std::ofstream fake(bin + "/ffmpeg", std::ios::trunc);
    // The mark is made by the shell itself, so no short-lived child names the folder; the
    // sleep is started by a path in it, so a grandchild that outlives the tool is seen too.
    fake << "#!/bin/sh\ncat >/dev/null\n: >'" << mark << "'\n'" << bin << "/stall' 20\n";
  }
  fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
  fs::create_symlink(FindOnPath("sleep"), bin + "/stall");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove(mark);
    ToolCall call = Call({"--quiet", "--press", "esc@0", "--size", "320x240", "--trace", out_ + "/trace.jsonl",
                          "--text", out_ + "/screen.bin", "--video", out_ + "/run.mkv"},
                         Card);
    call.Environment.push_back({"PATH", bin + ":/usr/bin:/bin"});
    call.Signal = signal;
    call.SendWhen = [&] { return fs::exists(mark); };
    const ToolResult run = RunTool(Tool, call);
    ASSERT_TRUE(run.SignalSent) << run.Err;
    ASSERT_TRUE(run.Exited) << "signal " << run.Signal << " " << run.Err;
    EXPECT_EQ(run.ExitCode, 128 + signal) << run.Err;
    EXPECT_EQ(run.Err.find("cannot write"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("stopped by SIG"), std::string::npos) << run.Err;
    ExpectNothingLeft();
  }
}

// A file-size limit (ulimit -f) on the tool: each output that outgrows it is a failed write,
// "File too large", exit 1, and no partial file or temporary folder is left.
TEST_F(CaptureTool, AFileSizeLimitIsAFailedWriteThatLeavesNothing) {
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Card;
    size_t Limit;
    std::string Said;
  } cases[] = {
      {"the trace", {"--trace", out_ + "/trace.jsonl"}, nullptr, 4 << 10,
       "cannot write " + out_ + "/trace.jsonl: File too large"},
      {"the sound", {"--wav", out_ + "/sound.wav"}, Card, 64 << 10, "cannot write " + out_ + "/sound.wav: File too large"},
      {"a video's sound track", {"--quiet", "--size", "320x240", "--video", out_ + "/run.mp4"}, Card, 64 << 10,
       "the sound track: cannot write "},
      // A clip's stretch lies beyond where the track stopped: the track's failure is the cause.
      {"a clip's sound track", {"--quiet", "--from", "100", "--to", "200", "--size", "320x240", "--video",
       out_ + "/clip.mp4"}, Card, 64 << 10, "the sound track: cannot write "},
      {"an animated picture's sound track", {"--quiet", "--from", "0:02.00", "--to", "0:03.00", "--video",
       out_ + "/clip.gif"}, Card, 64 << 10, "the sound track: cannot write "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ToolCall call = Call(c.Arguments, c.Card);
    call.FileSize = c.Limit;
    const ToolResult run = RunTool(Tool, call);
    ASSERT_TRUE(run.Exited) << "signal " << run.Signal << " " << run.Err;
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("rovuruva-capture: " + c.Said), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("File too large"), std::string::npos) << run.Err;
    ExpectNothingLeft();
  }
}

// No output may destroy a file the run reads or another output, whatever name it is given:
// refused before the run, exit 2, one line, every file as it was. The files it aims at are
// copies in the test's own folder (the intro's file found there, the tool run from there),
// so a guard that slipped would spoil the copies, never the build's.
TEST_F(CaptureTool, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
  const std::string builtIntro = std::string(ROVURUVA_RUN_DIR) + "/ROVURUVA.EXE";
  const std::string here = root_.Path() + "/here", intro = here + "/ROVURUVA.EXE", tool = here + "/rovuruva-capture";
  fs::create_directory(here);
  fs::copy_file(builtIntro, intro);
  fs::copy_file(Tool, tool);
  const std::string before = FileText(intro), builtBefore = FileText(builtIntro), toolBefore = FileText(tool);
  ASSERT_FALSE(before.empty());
  const std::string run = "rovuruva-run 1\nseed 7\ncard none\nkey 30 01\n";
  std::ofstream(here + "/saved.run") << run;
  fs::create_symlink(intro, out_ + "/link.exe");
  fs::create_symlink("saved.run", here + "/run-link");
  fs::create_symlink("target", out_ + "/dangling");      // out/target is not there yet
  fs::create_symlink("dangling", out_ + "/chain");       // a link to that link
  fs::create_symlink("loop", out_ + "/loop");            // a link to itself
  fs::create_directory(out_ + "/sub");
  const std::vector<std::string> made = {"chain", "dangling", "link.exe", "loop", "sub"};
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Said;
  } cases[] = {
      {"the intro by its own name", {"--trace", "ROVURUVA.EXE"}, "--trace ROVURUVA.EXE is "},
      {"the intro through a link", {"--text", "OUT/link.exe"}, "--text OUT/link.exe is "},
      {"the intro through ./", {"--shot", "end:./ROVURUVA.EXE"}, "--shot end:./ROVURUVA.EXE is "},
      {"the tool itself", {"--wav", "rovuruva-capture"}, "--wav rovuruva-capture is "},
      {"the run file", {"--run", "saved.run", "--trace", "saved.run"}, "--trace saved.run is saved.run, which the run reads"},
      {"the run file through a link", {"--run", "saved.run", "--text", "run-link"}, "--text run-link is saved.run"},
      {"the run file by its full name", {"--run", "HERE/saved.run", "--wav", "./saved.run"}, "--wav ./saved.run is "},
      {"trace and text", {"--trace", "OUT/x", "--text", "OUT/x"}, "--trace OUT/x and --text OUT/x are the same file"},
      {"two names of one new file", {"--trace", "OUT/x", "--text", "OUT/sub/../x"}, "are the same file"},
      {"a dangling link and its target", {"--trace", "OUT/dangling", "--text", "OUT/target"},
       "--trace OUT/dangling and --text OUT/target are the same file"},
      {"a chain of dangling links and its target", {"--wav", "OUT/target", "--trace", "OUT/chain"}, "are the same file"},
      {"a link whose chain is a loop", {"--trace", "OUT/loop"}, "--trace OUT/loop is a symbolic link whose chain goes "
                                                                "round in a loop"},
      {"two shots", {"--shot", "5:OUT/a.png", "--shot", "9:OUT/a.png"}, "--shot 5:OUT/a.png and --shot 9:OUT/a.png"},
      {"a shot and the video", {"--shot", "5:OUT/a.mkv", "--video", "OUT/a.mkv"}, "are the same file"},
      {"the chapters and the video", {"--video", "OUT/a.mp4", "--chapters", "OUT/a.mp4"},
       "--video OUT/a.mp4 and --chapters OUT/a.mp4 are the same file"},
      {"the chapters over the tool", {"--video", "OUT/a.mp4", "--chapters", "rovuruva-capture"},
       "--chapters rovuruva-capture is "},
      {"the chapters through a dangling link and the trace", {"--video", "OUT/a.mp4", "--chapters", "OUT/chain",
                                                              "--trace", "OUT/target"}, "are the same file"},
      {"the thumbnail and a shot by two names", {"--thumbnail", "OUT/sub/../x.png", "--shot", "5:OUT/x.png"},
       "are the same file"},
      {"standard output twice", {"--trace", "-", "--text", "/dev/stdout"}, "--trace - and --text /dev/stdout are"},
  };
  ToolCall call = Call({});
  call.Folder = here;
  call.Environment.push_back({"ROVURUVA_DIR", here});
  auto named = [&](std::string text) {
    for (const char* mark : {"OUT/", "HERE/"})
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, std::strlen(mark) - 1, mark[0] == 'O' ? out_ : here);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    call.Arguments.clear();
    for (const std::string& a : c.Arguments) call.Arguments.push_back(named(a));
    const ToolResult result = RunTool(tool, call);
    EXPECT_EQ(result.ExitCode, 2) << result.Err;
    EXPECT_EQ(result.Err.rfind("rovuruva-capture: ", 0), 0u) << result.Err;
    EXPECT_NE(result.Err.find(named(c.Said)), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(FileText(intro), before);
    EXPECT_EQ(FileText(tool), toolBefore);
    EXPECT_EQ(FileText(here + "/saved.run"), run);
    for (const char* link : {"link.exe", "dangling", "chain", "loop"})
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out_ + "/" + link))) << link;
    std::vector<std::string> left = Entries(out_);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Listed(left), Listed(made));
  }
  // Just inside: the run file read and another file written; the null device may take any
  // number of outputs.
  call.Arguments = {"--run", "saved.run", "--trace", out_ + "/trace.jsonl", "--quiet"};
  ToolResult result = RunTool(tool, call);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_NE(FileText(out_ + "/trace.jsonl").find("\"event\""), std::string::npos);
  fs::remove(out_ + "/trace.jsonl");
  call.Arguments = {"--trace", "/dev/null", "--text", "/dev/null", "--stop-after", "3"};
  result = RunTool(tool, call);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(FileText(builtIntro), builtBefore) << "the build's own intro file is untouched";
  for (const std::string& name : made) fs::remove_all(out_ + "/" + name);
  ExpectNothingLeft();
}

// A file that is there when the output is written keeps what it is: a link is written
// through, a file keeps its mode, one the user could not write (or with other hard links,
// which replacing would part) is not replaced.
TEST_F(CaptureTool, AnOutputOverAnExistingFileKeepsWhatItIs) {
  const std::string target = out_ + "/target.jsonl", link = out_ + "/link.jsonl";
  auto fresh = [&](fs::perms mode) {
    for (const std::string& name : Entries(out_)) fs::remove(out_ + "/" + name);
    std::ofstream(target) << "old";
    fs::permissions(target, mode);
  };
  // Through a link: the target gets the trace, the link stays a link.
  fresh(fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("target.jsonl", link);
  ToolResult run = Run({"--trace", link, "--stop-after", "3"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(FileText(target).find("\"event\""), std::string::npos);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
      << "a 0600 file stays 0600";
  // Another mode, kept the same way.
  fresh(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  run = Run({"--trace", target, "--stop-after", "3"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A second name (hard link): refused, both names left as they were.
  fresh(fs::perms::owner_read | fs::perms::owner_write);
  fs::create_hard_link(target, out_ + "/other.jsonl");
  run = Run({"--trace", target, "--stop-after", "3"});
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Err.find("cannot write " + target + ": it has 2 names (hard links)"), std::string::npos) << run.Err;
  EXPECT_EQ(FileText(target), "old");
  EXPECT_EQ(fs::hard_link_count(target), 2u);
  // Read-only: not replaced (root may write anything, so this part is for other users).
  if (geteuid() != 0) {
    fresh(fs::perms::owner_read);
    run = Run({"--trace", target, "--stop-after", "3"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("cannot write " + target + ": Permission denied"), std::string::npos) << run.Err;
    EXPECT_EQ(FileText(target), "old");
  }
  for (const std::string& name : Entries(out_)) fs::remove(out_ + "/" + name);
  ExpectNothingLeft();
}

// A name as long as a folder entry may be (255 bytes) is written, its temporary name cut
// short to fit beside it.
TEST_F(CaptureTool, TheLongestNameAFolderTakesIsWritten) {
  const std::string path = out_ + "/" + std::string(249, 'a') + ".jsonl";
  const ToolResult run = Run({"--trace", path, "--stop-after", "3"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(FileText(path).find("\"event\""), std::string::npos);
  fs::remove(path);
  ExpectNothingLeft();
}

// "-" or /dev/stdout as an output is a stream: only that output reaches standard output
// (the intro's console line goes to standard error then), and a WAV goes through a pipe
// with the sizes a stream gives (0xFFFFFFFF), its samples those of the file.
TEST_F(CaptureTool, StandardOutputAsAnOutputIsAStreamOfThatOutputAlone) {
  for (const char* name : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(name);
    const ToolResult run = Run({"--quiet", "--trace", name});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_FALSE(run.Out.empty());
    size_t lines = 0;
    for (size_t at = 0; at < run.Out.size(); at = run.Out.find('\n', at) + 1, ++lines)
      ASSERT_EQ(run.Out.compare(at, 2, "{\""), 0) << "line " << lines << " is not JSON: " << run.Out.substr(at, 80);
    EXPECT_NE(run.Err.find("presents"), std::string::npos) << "the console line, on standard error: " << run.Err;
    ExpectNothingLeft();
  }
  const std::string piped = io_ + "/piped.wav", file = io_ + "/file.wav";
  ASSERT_EQ(Run({"--quiet", "--wav", file}, Card).ExitCode, 0);
  const std::string command = "cd '" + std::string(ROVURUVA_RUN_DIR) + "' && TMPDIR='" + tmp_ + "' ULTRASND=" + Card +
                              " ./rovuruva-capture --quiet --wav - 2>'" + io_ + "/err.txt' | cat >'" + piped + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << FileText(io_ + "/err.txt");
  EXPECT_EQ(FileText(io_ + "/err.txt").find("Illegal seek"), std::string::npos);
  const std::string streamed = FileText(piped), whole = FileText(file);
  ASSERT_GT(whole.size(), 44u);
  ASSERT_EQ(streamed.size(), whole.size());
  EXPECT_EQ(streamed.substr(0, 4), "RIFF");
  EXPECT_EQ(streamed.substr(4, 4), std::string(4, '\xFF'));
  EXPECT_EQ(streamed.substr(8, 32), whole.substr(8, 32));
  EXPECT_EQ(streamed.substr(40, 4), std::string(4, '\xFF'));
  EXPECT_TRUE(streamed.compare(44, std::string::npos, whole, 44, std::string::npos) == 0) << "the same samples";
  ExpectNothingLeft();
}

// What a run killed outright (SIGKILL) left, the next run removes: only names with the
// tool's own mark whose process has ended and that belong to the user running it (another
// user's left: a case for root, who alone can give an entry away), nothing else.
TEST_F(CaptureTool, TheNextRunRemovesWhatAKilledRunLeft) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(getpid());
  const std::vector<std::string> stale = {tmp_ + "/rovuruva-capture-" + dead + "-AbC123",
                                          out_ + "/.trace.jsonl.part-" + dead + "-XyZ789"};
  const std::vector<std::string> kept = {tmp_ + "/rovuruva-capture-" + alive + "-AbC123",
                                         tmp_ + "/rovuruva-capture-QwE456", tmp_ + "/someone-" + dead + "-else",
                                         out_ + "/.trace.jsonl.part-" + alive + "-XyZ789",
                                         out_ + "/.other.jsonl.part-" + dead + "-XyZ789"};
  fs::create_directory(stale[0]);
  std::ofstream(stale[0] + "/sound.wav") << "left";
  std::ofstream(stale[1]) << "left";
  fs::create_directory(kept[0]);
  fs::create_directory(kept[1]);
  fs::create_directory(kept[2]);
  std::ofstream(kept[3]) << "running";
  std::ofstream(kept[4]) << "another output's";
  std::vector<std::string> theirs;
  if (geteuid() == 0) {
    constexpr uid_t Nobody = 65534;
    theirs = {tmp_ + "/rovuruva-capture-" + dead + "-NoBody", out_ + "/.trace.jsonl.part-" + dead + "-NoBody"};
    fs::create_directory(theirs[0]);
    std::ofstream(theirs[0] + "/sound.wav") << "theirs";
    std::ofstream(theirs[1]) << "theirs";
    for (const std::string& path : theirs) ASSERT_EQ(lchown(path.c_str(), Nobody, Nobody), 0) << path;
  }
  const ToolResult run = Run({"--trace", out_ + "/trace.jsonl", "--stop-after", "3"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  for (const std::string& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  for (const std::string& path : theirs) EXPECT_TRUE(fs::exists(path)) << path << ": another user's";
  if (!theirs.empty()) {
    EXPECT_EQ(FileText(theirs[0] + "/sound.wav"), "theirs");
  }
  for (const std::string& path : kept) fs::remove_all(path);
  for (const std::string& path : theirs) fs::remove_all(path);
  fs::remove(out_ + "/trace.jsonl");
  ExpectNothingLeft();
}

// The largest frames need more memory than the tool is given: one line, no abort, no leftovers.
TEST_F(CaptureTool, RunningOutOfMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit the limit";
#endif
#endif
  ToolCall call = Call({"--quiet", "--press", "esc@0", "--size", "7680x5760", "--video", out_ + "/run.mp4"});
  call.AddressSpace = size_t{60} << 20;  // the 7680x5760 frames alone take more
  const ToolResult run = RunTool(Tool, call);
  ASSERT_TRUE(run.Exited) << "signal " << run.Signal;
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "rovuruva-capture: out of memory\n");
  ExpectNothingLeft();
}

TEST_F(CaptureTool, TheExtensionChoosesTheContainer) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  const struct {
    const char* File;
    const char* Codecs;  // video, audio (and MP4's chapters, a track of their own)
    const char* Format;
    const char* Brand;
  } cases[] = {
      {"run.mp4", "h264,aac,bin_data", "mov,mp4", "isom"},
      {"run.MOV", "h264,aac,bin_data", "mov,mp4", "qt"},
      {"run.mkv", "h264,flac", "matroska", ""},
      {"run.webm", "av1,opus", "matroska,webm", ""},
      // Animated pictures hold the picture alone.
      {"run.gif", "gif", "gif", ""},
      {"run.webp", "webp", "webp", ""},
      {"run.apng", "apng", "apng", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string video = out_ + "/" + c.File;
    const ToolResult run = Run({"--press", "esc@0", "--size", "320x240", "--video", video}, Card);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const auto probe = ProbeFile(video);
    EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : "", c.Codecs);
    EXPECT_EQ((probe.count("format_name") ? probe.at("format_name") : "").rfind(c.Format, 0), 0u);
    if (*c.Brand) {
      EXPECT_EQ((probe.count("TAG:major_brand") ? probe.at("TAG:major_brand") : "").rfind(c.Brand, 0), 0u);
    }
    // The progress lines of both passes, the second ending on the frames expected.
    EXPECT_NE(run.Err.find("rovuruva-capture: sound, retrace "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("rovuruva-capture: picture, frame "), std::string::npos) << run.Err;
    fs::remove(video);
    ExpectNothingLeft();
  }
}

// What only the run can tell: a --from and --to of different kinds, or a retrace the run never
// reaches, is one line and exit 2, and nothing is left behind.
TEST_F(CaptureTool, AStretchOutOfOrderOrOutOfTheRunIsRefused) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null"), 0) << "ffmpeg is needed (apt-get install ffmpeg)";
  const struct {
    std::vector<std::string> Arguments;
    const char* Said;
  } cases[] = {
      {{"--from", "300", "--to", "0:01.00"}, "rovuruva-capture: --from must come before --to\n"},
      {{"--from", "0:00.50", "--to", "20"}, "rovuruva-capture: --from must come before --to\n"},
      {{"--from", "50000"}, "rovuruva-capture: --from 50000: the run ends at retrace "},
      {{"--from", "9:00.00"}, "rovuruva-capture: --from: the video ends before it"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--quiet", "--press", "esc@0", "--size", "320x240", "--video",
                                          out_ + "/clip.mp4"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const ToolResult run = Run(arguments, Card);
    SCOPED_TRACE(c.Said);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_FALSE(fs::exists(out_ + "/clip.mp4"));
    ExpectNothingLeft();
  }
}

// The shortest stretch is one frame, by times or by a retrace and a time, and it is recorded;
// a retrace and a time in one frame make a stretch of none, refused in those words (which only
// the run can tell: retrace 1 returns in frame 7, after the start's delays, as 0:00.11 falls).
TEST_F(CaptureTool, AStretchOfOneFrameIsRecordedAndOneOfNoneRefused) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  const ToolResult none = Run({"--quiet", "--press", "esc@0", "--size", "320x240", "--video", out_ + "/clip.mp4",
                               "--from", "1", "--to", "0:00.11"}, Card);
  EXPECT_EQ(none.ExitCode, 2) << none.Err;
  EXPECT_EQ(none.Err, "rovuruva-capture: --from 1 and --to 0:00.11 both fall in frame 7: the stretch is shorter than "
                      "one frame (1/70.086 s)\n");
  ExpectNothingLeft();
  const std::vector<std::string> stretches[] = {{"--from", "0:00.00", "--to", "0:00.02"},
                                                {"--from", "1", "--to", "0:00.12"}};
  for (const auto& stretch : stretches) {
    SCOPED_TRACE(stretch[1] + " " + stretch[3]);
    std::vector<std::string> arguments = {"--quiet", "--press", "esc@0", "--size", "320x240", "--video",
                                          out_ + "/clip.mp4"};
    arguments.insert(arguments.end(), stretch.begin(), stretch.end());
    const ToolResult run = Run(arguments, Card);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    FILE* pipe = popen(("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                        "-of csv=p=0 '" + out_ + "/clip.mp4'").c_str(), "r");
    char line[64] = "";
    if (pipe && !std::fgets(line, sizeof line, pipe)) line[0] = 0;
    if (pipe) pclose(pipe);
    EXPECT_STREQ(line, "1\n");
    fs::remove(out_ + "/clip.mp4");
    ExpectNothingLeft();
  }
}

// Whatever a refusal quotes of a file, a name or an argument, a terminal reading the line
// gets no control sequence of it: the bytes are written out (\x1b), UTF-8 text kept.
TEST_F(CaptureTool, ARefusalShowsTheControlBytesItQuotesWrittenOut) {
  const std::string file = io_ + "/titled.run";
  std::ofstream(file) << "rovuruva-run 1\nseed 1\ncard none\n\x1b]0;owned\x07\x1b[31m caf\u00e9\n";
  const struct {
    std::vector<std::string> Arguments;
    std::string Said;
  } cases[] = {
      {{"--run", file}, "--run " + file + ": line 4: unknown entry \"\\x1b]0;owned\\x07\\x1b[31m\""},
      {{"--run", io_ + "/\x1b[2J\u00e9.run"}, "--run " + io_ + "/\\x1b[2J\u00e9.run: cannot read it"},
      {{"--seed", "\x1b[5m7"}, "--seed takes a number from 0 to 4294967295, not '\\x1b[5m7'"},
      {{"--\x1b[31mred"}, "unknown option --\\x1b[31mred (see --help)"},
      {{"--shot", "5:OUT/a.png", "--shot", "5:OUT/\x9b\xff.png"}, "--shot 5: given twice (OUT/a.png and OUT/\\x9b\\xff.png)"},
  };
  for (const auto& c : cases) {
    auto inOut = [this](std::string text) {
      for (size_t at; (at = text.find("OUT/")) != std::string::npos;) text.replace(at, 3, out_);
      return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& a : c.Arguments) arguments.push_back(inOut(a));
    const std::string said = inOut(c.Said);
    SCOPED_TRACE(said);
    const ToolResult run = Run(arguments);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_EQ(run.Err.rfind("rovuruva-capture: " + said, 0), 0u) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(run.Err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.Err.find('\x9b'), std::string::npos);
    ExpectNothingLeft();
  }
}

// An intro file there but not to be read ends the run in the intro's own run-time error 5,
// its line as it is; the tool adds one naming the file and the system's reason. Once the file
// can be read, the run goes on and nothing is added.
TEST_F(CaptureTool, AnIntroFileThatCannotBeReadIsNamedWithTheReason) {
  const std::string folder = io_ + "/dos", intro = folder + "/ROVURUVA.EXE";
  fs::create_directory(folder);
  fs::copy_file(std::string(ROVURUVA_RUN_DIR) + "/ROVURUVA.EXE", intro);
  // The sound driver and the music are read from it: with a card named.
  // It is opened at retrace 64, after the title.
  ToolCall call = Call({"--quiet", "--stop-after", "100"}, Card);
  call.Environment.push_back({"ROVURUVA_DIR", folder});
  call.WithoutPermissionOverride = true;  // root reads any file otherwise
  fs::permissions(intro, fs::perms::none);
  const ToolResult unreadable = RunTool(Tool, call);
  EXPECT_EQ(unreadable.ExitCode, 5) << unreadable.Err;
  const size_t report = unreadable.Out.find("\nRuntime error 005 at ");
  ASSERT_NE(report, std::string::npos) << unreadable.Out;
  EXPECT_EQ(unreadable.Out.substr(report + 1).size(), std::string("Runtime error 005 at SSSS:OOOO.\n").size())
      << unreadable.Out;
  EXPECT_EQ(unreadable.Err, "rovuruva-capture: cannot read " + intro + ": Permission denied\n");
  fs::permissions(intro, fs::perms::owner_read);
  const ToolResult readable = RunTool(Tool, call);
  EXPECT_EQ(readable.ExitCode, 0) << readable.Err;
  EXPECT_EQ(readable.Err, "");
  ExpectNothingLeft();
}

// A saved run recorded: the same trace as the same seed, card and keys given on the command
// line, whatever card the environment names; a file that is not a run is one line and exit 2.
TEST_F(CaptureTool, RecordsASavedRunAsItWasShown) {
  const std::string file = io_ + "/saved.run", trace = io_ + "/saved.jsonl", plain = io_ + "/plain.jsonl";
  std::ofstream(file) << "rovuruva-run 1\n# from the window\nseed 7\ncard none\nkey 1200 01\nkey 1204 81\n";
  // The environment has an Ultrasound; the saved run had no card.
  const ToolResult saved = Run({"--quiet", "--run", file, "--trace", trace}, Card);
  ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
  const ToolResult straight = Run({"--quiet", "--seed", "7", "--press", "esc@1200", "--trace", plain});
  ASSERT_EQ(straight.ExitCode, 0) << straight.Err;
  std::ifstream a(trace), b(plain);
  const std::string savedTrace((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  const std::string plainTrace((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_GT(savedTrace.size(), 1000u);
  EXPECT_EQ(savedTrace, plainTrace);
  EXPECT_NE(savedTrace.find("\"event\": \"DetectSoundCard\", \"enabled\": 0"), std::string::npos);

  const struct {
    const char* Text;
    const char* Said;
  } refused[] = {
      {"rovuruva-run 9\nseed 1\ncard gus\n", "rovuruva-capture: --run " },
      {"GIF89a", "not a run file"},
      {"rovuruva-run 1\nseed 1\ncard gus\nkey 3\n", "line 4: a key is"},
  };
  for (const auto& r : refused) {
    std::ofstream(file, std::ios::trunc) << r.Text;
    const ToolResult run = Run({"--quiet", "--run", file, "--trace", out_ + "/t.jsonl"}, Card);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_NE(run.Err.find(r.Said), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  const ToolResult missing = Run({"--run", io_ + "/none.run"});
  EXPECT_EQ(missing.ExitCode, 2);
  EXPECT_NE(missing.Err.find("cannot read it"), std::string::npos) << missing.Err;
  const ToolResult both = Run({"--run", file, "--seed", "3"});
  EXPECT_EQ(both.ExitCode, 2);
  ExpectNothingLeft();
}

// A run file is read from a plain file only and only up to its size limit: a folder, a FIFO,
// a device or a socket in its place, or a larger file, is one line naming it and exit 2, at
// once and within a small memory limit; a file of exactly the limit is read.
TEST_F(CaptureTool, ARunFileIsReadFromAPlainFileOfBoundedSize) {
  const std::string head = "rovuruva-run 1\nseed 7\ncard none\n";
  auto ofSize = [&head](size_t size) {  // a run file of `size` bytes, mostly one comment
    return head + "#" + std::string(size - head.size() - 2, 'x') + "\n";
  };
  const std::string atLimit = io_ + "/at-limit.run", overLimit = io_ + "/over-limit.run";
  std::ofstream(atLimit, std::ios::binary) << ofSize(4 << 20);
  std::ofstream(overLimit, std::ios::binary) << ofSize((4 << 20) + 1);
  ASSERT_EQ(fs::file_size(atLimit), 4u << 20);
  const std::string fifo = io_ + "/fifo.run", folder = io_ + "/folder.run", socketFile = io_ + "/socket.run";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketFile.c_str());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << socketFile;

  const struct {
    std::string Path;
    const char* Said;  // in the one line
    bool Device;       // read whole, it would fill any memory
  } cases[] = {
      {folder, "is a folder, not a file", false},
      {fifo, "is a FIFO", false},
      {socketFile, "is a socket, not a file", false},
      {"/dev/zero", "is a device, not a file", true},
      {"/dev/urandom", "is a device, not a file", true},
      {overLimit, "it is 4194305 bytes, more than the 4194304 bytes (4 MiB) read at most", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    if (c.Device && !AddressSpaceCanBeLimited) continue;
    ToolCall call = Call({"--quiet", "--run", c.Path, "--trace", out_ + "/t.jsonl"});
    if (AddressSpaceCanBeLimited) call.AddressSpace = size_t{512} << 20;
    const ToolResult run = RunTool(Tool, call);
    EXPECT_TRUE(run.Exited) << "signal " << run.Signal << ": " << run.Err;
    if (!run.Exited) continue;
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_EQ(run.Err.rfind("rovuruva-capture: --run " + c.Path + ": ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  close(listening);
  // Exactly at the limit: the run is the file's.
  const ToolResult read = Run({"--quiet", "--run", atLimit, "--stop-after", "2", "--trace", out_ + "/t.jsonl"});
  EXPECT_EQ(read.ExitCode, 0) << read.Err;
  fs::remove(out_ + "/t.jsonl");
  ExpectNothingLeft();
}

}  // namespace
