// Outputs named through symbolic links: two names that lead to one file, however the chain
// runs (dangling, relative to the link's own folder, link to link), are one output; a chain
// that goes round in a loop names no file and is refused, by the guard and by the writer,
// never replaced by a plain file; a dangling link is written through, its target made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/common/files/output_file.h"
#include "host/common/files/output_guard.h"
#include "tests/music_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OutputLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    fs::create_directory(dir_);
    fs::create_directory(dir_ + "/sub");
    fs::create_directory(dir_ + "/other");
    std::ofstream(dir_ + "/there.txt") << "there";
    fs::create_symlink("target.txt", dir_ + "/dangling");           // target.txt not made yet
    fs::create_symlink("dangling", dir_ + "/chain");                // a link to that link
    fs::create_symlink("../target.txt", dir_ + "/sub/up");          // relative to sub/
    fs::create_symlink(dir_ + "/target.txt", dir_ + "/absolute");   // by its full name
    fs::create_symlink("elsewhere.txt", dir_ + "/other/dangling");  // other/elsewhere.txt
    fs::create_symlink("self", dir_ + "/self");                     // a loop of one
    fs::create_symlink("ring-b", dir_ + "/ring-a");                 // a loop of two
    fs::create_symlink("ring-a", dir_ + "/ring-b");
  }
  std::string In(const std::string& name) const { return dir_ + "/" + name; }

  music_fixtures::ScratchFolder scratch_;
  std::string dir_ = scratch_.Path() + "/links";
};

TEST_F(OutputLinks, NamesThatLeadToOneFileAreOneOutput) {
  const struct {
    const char* What;
    std::string A, B;
    bool Apart;
  } cases[] = {
      {"a dangling link and its target's name", In("dangling"), In("target.txt"), false},
      {"a chain of links and the target", In("chain"), In("target.txt"), false},
      {"a link relative to its own folder", In("sub/up"), In("target.txt"), false},
      {"a link by its full name and a dangling one", In("absolute"), In("dangling"), false},
      {"a link and the same name by another path", In("dangling"), In("sub/../target.txt"), false},
      // Just outside: links whose targets differ, or a name beside the target.
      {"dangling links to two files", In("dangling"), In("other/dangling"), true},
      {"a dangling link and a name next to its target", In("dangling"), In("sub/target.txt"), true},
      {"the link's own name read in the wrong folder", In("other/dangling"), In("elsewhere.txt"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string said = CheckOutputsApart({{"--trace", c.A}, {"--text", c.B}}, {});
    EXPECT_EQ(said.empty(), c.Apart) << said;
    if (!c.Apart) {
      EXPECT_NE(said.find("are the same file"), std::string::npos) << said;
    }
    // An input by a link that leads to it is the input.
    const std::string asInput = CheckOutputsApart({{"--trace", c.A}}, {c.B});
    EXPECT_EQ(asInput.empty(), c.Apart) << asInput;
  }
}

TEST_F(OutputLinks, ALoopNamesNoFileAndIsRefused) {
  for (const std::string& loop : {In("self"), In("ring-a")}) {
    SCOPED_TRACE(loop);
    const std::string said = CheckOutputsApart({{"--trace", loop}}, {});
    EXPECT_NE(said.find("--trace " + loop + " is a symbolic link whose chain goes round in a loop"), std::string::npos)
        << said;
    OutputFile file;
    std::string reason;
    EXPECT_FALSE(file.Open(loop, reason));
    EXPECT_NE(reason.find("cannot write " + loop + ": it is a symbolic link whose chain goes round in a loop"),
              std::string::npos)
        << reason;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(loop))) << "the link stays a link";
  }
  // Just inside: a chain as long as the system follows (40 links) names its file.
  std::string last = "end.txt";
  for (int i = 0; i < 40; ++i) {
    const std::string name = "long-" + std::to_string(i);
    fs::create_symlink(last, In(name));
    last = name;
  }
  EXPECT_EQ(CheckOutputsApart({{"--trace", In(last)}}, {}), "");
  EXPECT_NE(CheckOutputsApart({{"--trace", In(last)}, {"--text", In("end.txt")}}, {}), "");
  // Just outside: one more, as the system's own open refuses it.
  fs::create_symlink(last, In("long-40"));
  EXPECT_NE(CheckOutputsApart({{"--trace", In("long-40")}}, {}).find("round in a loop"), std::string::npos);
  std::ofstream probe(In("long-40"));
  EXPECT_FALSE(probe.is_open()) << "the system follows no longer a chain either";
}

TEST_F(OutputLinks, ADanglingLinkIsWrittenThroughToTheFileItNames) {
  const struct {
    const char* What;
    std::string Link, Target;
  } cases[] = {
      {"a link to a new file", In("dangling"), In("target.txt")},
      {"a chain of links", In("chain"), In("target.txt")},
      {"a link relative to its own folder", In("sub/up"), In("target.txt")},
      {"a link into another folder's name", In("other/dangling"), In("other/elsewhere.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove(c.Target);
    OutputFile file;
    std::string reason;
    ASSERT_TRUE(file.Open(c.Link, reason)) << reason;
    ASSERT_TRUE(file.Write("made", 4, reason)) << reason;
    ASSERT_TRUE(file.Commit(reason)) << reason;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.Link))) << "the link stays a link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.Target)));
    EXPECT_EQ(Text(c.Target), "made");
  }
}

}  // namespace
