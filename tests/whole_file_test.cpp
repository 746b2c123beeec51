// A file written whole or not at all: the window's pictures into a full folder; and a new
// file never put over one that has its name, by whichever process gets there first.
#include "host/sdl/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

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

// A picture's text as a writer for WriteNewWholeFile.
std::function<bool(const std::string&)> Writing(const std::string& text) {
  return [text](const std::string& working) {
    std::ofstream out(working, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
  };
}

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names taken from the stem on: the new file takes the first free counter, the last one
// included; when every one is taken it is refused, and nothing that was there changes.
TEST(WholeFile, ANewFileTakesTheFirstNameNobodyHas) {
  const struct {
    const char* What;
    int Taken;  // the stem's own name, then -2, -3 ... up to -Taken
    bool Written;
    const char* Chosen;
  } cases[] = {
      {"a free name", 0, true, "shot"},
      {"the name taken", 1, true, "shot-2"},
      {"the name and -2 taken", 2, true, "shot-3"},
      {"all but the last counter taken", 9998, true, "shot-9999"},
      {"every counter taken", 9999, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    music_fixtures::ScratchFolder scratch;
    const std::string folder = scratch.Path() + "/";
    for (int n = 1; n <= c.Taken; ++n)
      std::ofstream(folder + (n == 1 ? "shot" : "shot-" + std::to_string(n)) + ".png") << "older " << n;
    std::string chosen, reason;
    EXPECT_EQ(WriteNewWholeFile(folder, "shot", ".png", Writing("newer"), chosen, reason), c.Written) << reason;
    if (c.Written) {
      EXPECT_EQ(chosen, c.Chosen);
      EXPECT_EQ(Text(folder + chosen + ".png"), "newer");
    } else {
      EXPECT_NE(reason.find("shot-9999.png is taken"), std::string::npos) << reason;
    }
    EXPECT_EQ(Names(scratch.Path()).size(), static_cast<size_t>(c.Taken + (c.Written ? 1 : 0)))
        << "no temporary file is left";
    for (int n = 1; n <= c.Taken; n += 997)
      EXPECT_EQ(Text(folder + (n == 1 ? "shot" : "shot-" + std::to_string(n)) + ".png"), "older " + std::to_string(n));
  }
}

// Two processes saving the same frame's picture at once: each file under a name of its own,
// none lost to the other.
TEST(WholeFile, TwoWritersNeverLandOnOneName) {
  music_fixtures::ScratchFolder scratch;
  const std::string folder = scratch.Path() + "/";
  constexpr int Each = 40;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = fork();
    if (children[writer] == 0) {
      char go = 0;
      close(ready[1]);
      if (read(ready[0], &go, 1) != 1) _exit(3);  // both start together, when the pipe opens
      for (int i = 0; i < Each; ++i) {
        std::string chosen, reason;
        if (!WriteNewWholeFile(folder, "shot", ".png", Writing("writer " + std::to_string(writer) + " picture " +
                                                                std::to_string(i)), chosen, reason))
          _exit(1);
      }
      _exit(0);
    }
  }
  close(ready[0]);
  const char go[2] = {1, 1};
  ASSERT_EQ(write(ready[1], go, 2), 2);
  close(ready[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> texts;
  for (const std::string& name : Names(scratch.Path())) texts.insert(Text(folder + name));
  EXPECT_EQ(Names(scratch.Path()).size(), 2u * Each);
  EXPECT_EQ(texts.size(), 2u * Each) << "every picture of both writers is there, whole";
}

}  // namespace
