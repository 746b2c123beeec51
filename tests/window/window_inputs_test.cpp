// The window's inputs at its start, before any window opens (there is no display here): a
// settings file that is no plain file, or too large, is one line and the start goes on with
// the defaults, at once and within a small memory limit; --save-run looks at a file that is
// there by its first line, and reads a run file whole only within the limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/music_fixtures.h"
#include "tests/tool_process.h"

namespace {

namespace fs = std::filesystem;

const std::string Window = std::string(ROVURUVA_RUN_DIR) + "/rovuruva";

class WindowInputs : public ::testing::Test {
 protected:
  ToolResult Start(std::vector<std::string> arguments) const {
    ToolCall call;
    call.Arguments = std::move(arguments);
    call.Folder = ROVURUVA_RUN_DIR;
    call.Scratch = scratch_.Path();
    call.Environment = {{"XDG_CONFIG_HOME", config_}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
                        {"SDL_VIDEODRIVER", ""}, {"ULTRASND", ""}, {"BLASTER", ""}};
    call.AddressSpace = AddressSpaceCanBeLimited ? size_t{512} << 20 : 0;
    return RunTool(Window, call);
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
      const size_t end = std::min(text.find('\n', from), text.size());
      lines.push_back(text.substr(from, end - from));
      from = end + 1;
    }
    return lines;
  }

  music_fixtures::ScratchFolder scratch_;
  std::string config_ = scratch_.Path() + "/config", conf_ = config_ + "/rovuruva/rovuruva.conf";
};

TEST_F(WindowInputs, ASettingsFileThatCannotBeReadIsOneLineAndTheStartGoesOn) {
  const struct {
    const char* What;
    std::function<void(const std::string&)> Make;
    const char* Said;
    bool Device;  // read whole, it would fill any memory
  } cases[] = {
      {"a FIFO", [](const std::string& conf) { mkfifo(conf.c_str(), 0600); }, "it is a FIFO (a named pipe), not a file",
       false},
      {"a link to /dev/zero", [](const std::string& conf) { fs::create_symlink("/dev/zero", conf); },
       "it is a device, not a file", true},
      {"a folder", [](const std::string& conf) { fs::create_directory(conf); }, "it is a folder, not a file", false},
      {"one byte over the limit",
       [](const std::string& conf) { std::ofstream(conf) << "mute = yes\n" << std::string((4 << 20) - 10, '#'); },
       "it is 4194305 bytes, more than the 4194304 bytes (4 MiB) read at most", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Device && !AddressSpaceCanBeLimited) continue;
    fs::remove_all(config_);
    fs::create_directories(fs::path(conf_).parent_path());
    c.Make(conf_);
    const fs::file_type type = fs::symlink_status(conf_).type();
    const ToolResult start = Start({"--seed", "5"});
    EXPECT_TRUE(start.Exited) << "signal " << start.Signal << ": " << start.Err;
    if (!start.Exited) continue;
    EXPECT_EQ(start.ExitCode, 1) << start.Err;
    const std::vector<std::string> lines = Lines(start.Err);
    ASSERT_GE(lines.size(), 2u) << start.Err;
    EXPECT_EQ(lines[0], "rovuruva: " + conf_ + ": " + c.Said + "; the defaults are used and the file is left as it is");
    EXPECT_EQ(lines[1].rfind("rovuruva: cannot open a window: ", 0), 0u) << "the start went on: " << start.Err;
    EXPECT_EQ(fs::symlink_status(conf_).type(), type) << "left as it was";
  }
}

TEST_F(WindowInputs, SaveRunJudgesAFileThereByItsFirstLineAndAReadableSize) {
  const std::string head = "rovuruva-run 1\nseed 7\ncard none\n";
  auto runOfSize = [&head](size_t size) { return head + "#" + std::string(size - head.size() - 2, 'x') + "\n"; };
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
    bool Taken;  // the check lets it be replaced (then no window opens: exit 1, the file as it was)
    bool Huge;   // read whole, it would fill any memory
  } cases[] = {
      {"at-limit.run", [&](const std::string& path) { std::ofstream(path) << runOfSize(4 << 20); }, true, false},
      {"over-limit.run", [&](const std::string& path) { std::ofstream(path) << runOfSize((4 << 20) + 1); }, false, false},
      {"notes-64g.txt",
       [](const std::string& path) {
         std::ofstream(path) << "somebody's notes\n";
         fs::resize_file(path, std::uintmax_t{64} << 30);  // sparse: no disk taken
       },
       false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Huge && !AddressSpaceCanBeLimited) continue;
    const std::string path = scratch_.Path() + "/" + c.Name;
    c.Make(path);
    const std::uintmax_t size = fs::file_size(path);
    const ToolResult start = Start({"--no-config", "--save-run", path});
    EXPECT_TRUE(start.Exited) << "signal " << start.Signal << ": " << start.Err;
    if (!start.Exited) continue;
    if (c.Taken) {
      EXPECT_EQ(start.ExitCode, 1) << start.Err;
      EXPECT_EQ(start.Err.rfind("rovuruva: cannot open a window: ", 0), 0u) << start.Err;
    } else {
      EXPECT_EQ(start.ExitCode, 2) << start.Err;
      EXPECT_EQ(start.Err, "rovuruva: --save-run: " + path + " is there and is not a run file; it is left as it is\n");
    }
    EXPECT_EQ(fs::file_size(path), size) << "left as it was";
    fs::remove(path);
  }
}

// --run FILE: the run file read before any window opens, through the small inputs' reader;
// a file that is no run file, or a seed or card given beside it, is one line and exit 2; a
// run file that is read goes on to the window (here: no display, exit 1). The same file as
// --save-run is refused, so watching a run never writes over it.
TEST_F(WindowInputs, RunTakesARunFileAloneAndNeverWritesOverIt) {
  const std::string run = scratch_.Path() + "/watched.txt", notes = scratch_.Path() + "/notes.txt";
  std::ofstream(run) << "rovuruva-run 1\nseed 7\ncard none\n";
  std::ofstream(notes) << "somebody's notes\n";
  const struct {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Err;  // the whole line, or a start of it
  } cases[] = {
      {{"--no-config", "--run", run}, 1, "rovuruva: cannot open a window: "},
      {{"--no-config", "--run", notes}, 2, "rovuruva: --run " + notes + ": "},
      {{"--no-config", "--run", scratch_.Path()}, 2, "rovuruva: --run " + scratch_.Path() + ": "},
      {{"--no-config", "--run", run, "--seed", "3"}, 2,
       "rovuruva: --seed and --run both give the seed: the run file's is the run's\n"},
      {{"--no-config", "--card", "gus", "--run", run}, 2,
       "rovuruva: --card and --run both give the sound card: the run file's is the run's\n"},
      {{"--no-config", "--run", run, "--save-run", run}, 2, "rovuruva: "},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.Arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const ToolResult start = Start(c.Arguments);
    ASSERT_TRUE(start.Exited) << "signal " << start.Signal << ": " << start.Err;
    EXPECT_EQ(start.ExitCode, c.ExitCode) << start.Err;
    if (c.Err.back() == '\n') EXPECT_EQ(start.Err, c.Err);
    else EXPECT_EQ(start.Err.rfind(c.Err, 0), 0u) << start.Err;
    if (c.ExitCode == 2) {
      EXPECT_EQ(Lines(start.Err).size(), 1u) << "one line: " << start.Err;
    }
  }
  std::ifstream kept(run);
  const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "rovuruva-run 1\nseed 7\ncard none\n");
}

}  // namespace
