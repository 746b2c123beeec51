// What a killed run left is removed only when it is this user's: an entry of another owner
// with the mark of a dead process stays, the user's own goes. The owner is the entry's own
// (a link's, not its target's).
#include "host/common/files/stale_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/music_fixtures.h"

namespace {

namespace fs = std::filesystem;

// A process number nobody runs: a child that has ended and been waited for.
std::string DeadProcess() {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  return std::to_string(gone);
}

// The owner check a test gives: whatever has "theirs" in its name is another user's.
bool NotTheirs(const std::string& path) { return path.find("theirs") == std::string::npos; }

TEST(StaleFiles, OnlyTheUsersOwnEntriesAreRemoved) {
  music_fixtures::ScratchFolder scratch;
  const std::string dead = DeadProcess(), folder = scratch.Path() + "/";
  const std::string ours = folder + "tool-" + dead + "-ours", theirs = folder + "tool-" + dead + "-theirs";
  fs::create_directory(ours);
  std::ofstream(ours + "/sound.wav") << "left";
  fs::create_directory(theirs);
  std::ofstream(theirs + "/sound.wav") << "left";
  RemoveStaleEntries(folder, "tool-", NotTheirs);
  EXPECT_FALSE(fs::exists(ours)) << "this user's entry of a dead process is removed";
  EXPECT_TRUE(fs::exists(theirs + "/sound.wav")) << "another user's is left whole";
}

// The real rule, on both sides: what this user made is theirs; what another owns is not
// (as root: an entry given to another user; otherwise the root folder, which root owns).
TEST(StaleFiles, AnEntryIsOursWhenItsOwnOwnerIsThisUser) {
  music_fixtures::ScratchFolder scratch;
  const std::string mine = scratch.Path() + "/mine", link = scratch.Path() + "/link";
  std::ofstream(mine) << "mine";
  EXPECT_TRUE(OwnedByThisUser(mine));
  EXPECT_FALSE(OwnedByThisUser(scratch.Path() + "/missing")) << "what is not there is nobody's to remove";
  constexpr uid_t Nobody = 65534;
  if (geteuid() == 0) {
    const std::string given = scratch.Path() + "/given";
    std::ofstream(given) << "theirs";
    ASSERT_EQ(chown(given.c_str(), Nobody, Nobody), 0);
    EXPECT_FALSE(OwnedByThisUser(given));
    // A link is judged as itself: ours though it leads to another's file, and the other way.
    fs::create_symlink(given, link);
    EXPECT_TRUE(OwnedByThisUser(link));
    ASSERT_EQ(lchown(link.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown(given.c_str(), 0, 0), 0);
    EXPECT_FALSE(OwnedByThisUser(link));
  } else {
    EXPECT_FALSE(OwnedByThisUser("/"));
    fs::create_symlink("/", link);
    EXPECT_TRUE(OwnedByThisUser(link)) << "the link is ours though what it leads to is root's";
  }
}

}  // namespace
