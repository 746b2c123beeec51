// A file written whole or not at all: the window's pictures into a full folder.
#include "host/common/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "formats/png_file.h"
#include "tests/music_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A picture of noise, which no compression makes small.
std::vector<uint8_t> Noise(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint32_t x = 12345;
  for (uint8_t& b : rgb) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  return rgb;
}

TEST(WholeFile, AFinishedPictureIsThereUnderItsNameAndNothingElse) {
  music_fixtures::ScratchFolder scratch;
  const std::string path = scratch.Path() + "/picture.png";
  const std::vector<uint8_t> rgb = Noise(40, 30);
  std::string reason;
  ASSERT_TRUE(WriteWholeFile(path, [&](const std::string& w) { return formats::WriteRgbPng(w, 40, 30, rgb, reason); },
                             reason))
      << reason;
  EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"picture.png"});
  EXPECT_GT(fs::file_size(path), 3600u);
}

TEST(WholeFile, AWriteThatFailsLeavesNoFileAndTheOldOneAsItWas) {
  // A folder that takes only 4 KB more (the file-size limit of a child process, its signal
  // ignored, as a full disk): the picture does not fit.
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "over an older picture" : "a new name");
    music_fixtures::ScratchFolder scratch;
    const std::string path = scratch.Path() + "/picture.png";
    if (existed) std::ofstream(path) << "older";
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      const std::vector<uint8_t> rgb = Noise(200, 150);
      std::string reason;
      const bool written = WriteWholeFile(
          path, [&](const std::string& w) { return formats::WriteRgbPng(w, 200, 150, rgb, reason); }, reason);
      _exit(written ? 0 : reason.empty() ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the failure was reported with a reason";
    if (existed) {
      EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"picture.png"});
      std::ifstream in(path);
      std::string text;
      in >> text;
      EXPECT_EQ(text, "older");
    } else {
      EXPECT_TRUE(Names(scratch.Path()).empty());
    }
  }
}

}  // namespace
