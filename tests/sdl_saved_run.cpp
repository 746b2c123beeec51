// Where a saved run may go. --save-run FILE: a new file, or an older run file it replaces
// whole; never the intro's own file, a folder, or a file that is not a run file (left as it
// was). F2's runs: a name nobody has, whatever is at the frame's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <string>

#include "host/common/files/output_file.h"
#include "host/headless/temp_folder.h"
#include "host/sdl/saved_run.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Each entry of `folder` but `except`: a link by where it points, a folder as such, a file by
// what it holds.
std::map<std::string, std::string> Listing(const fs::path& folder, const std::string& except) {
  std::map<std::string, std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == except) continue;
    found[name] = fs::is_symlink(entry.symlink_status()) ? "link " + fs::read_symlink(entry.path()).string()
                  : fs::is_directory(entry.status())     ? "folder"
                                                         : Read(entry.path());
  }
  return found;
}

TEST(SavedRun, GoesWhereNoInputIsReplaced) {
  TempFolder folder;
  std::string why;
  ASSERT_TRUE(folder.Make("rovuruva-saved-run", why)) << why;
  const fs::path root = folder.Path();
  const fs::path intro = root / "ROVURUVA.EXE";
  Write(intro, "MZ the intro");
  Write(root / "older.txt", "rovuruva-run 1\nseed 1\ncard none\n");
  Write(root / "notes.txt", "somebody's notes\n");
  Write(root / "damaged.txt", "rovuruva-run 1\nseed many\n");
  fs::create_directory(root / "folder");
  const std::string run = "rovuruva-run 1\nseed 7\ncard gus\nkey 100 01\n";

  struct Case {
    fs::path Path;
    bool Saved;
    const char* What;
  } cases[] = {
      {root / "new.txt", true, "a new file"},
      {root / "older.txt", true, "an older run file"},
      {intro, false, "the intro's own file"},
      {root / "." / "ROVURUVA.EXE", false, "the intro's file by another name"},
      {root / "notes.txt", false, "a file that is not a run file"},
      {root / "damaged.txt", false, "a damaged run file"},
      {root / "folder", false, "a folder"},
      {root / "missing" / "run.txt", false, "a folder that is not there"},
  };
  for (const Case& c : cases) {
    const bool existed = fs::is_regular_file(c.Path);
    const std::string before = existed ? Read(c.Path) : "";
    std::string reason;
    // As the window does with --save-run: the target judged, then written whole.
    OutputFile file;
    const bool saved = RunFileTargetAllowed(c.Path.string(), intro, reason) && file.Open(c.Path.string(), reason) &&
                       file.Write(run.data(), run.size(), reason) && file.Commit(reason);
    EXPECT_EQ(saved, c.Saved) << c.What;
    if (c.Saved) {
      EXPECT_EQ(Read(c.Path), run) << c.What;
    } else {
      EXPECT_NE(reason.find(c.Path.string()), std::string::npos) << c.What << ": the reason does not name it: " << reason;
      if (existed) {
        EXPECT_EQ(Read(c.Path), before) << c.What << " was changed";
      }
    }
  }
  // Nothing but the files made here: no temporary file is left beside them.
  int entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    ++entries;
  }
  EXPECT_EQ(entries, 6);
}

// F2 at a frame whose name is taken (an earlier run's save, a link, anything): what is there
// stays as it was, and the run goes under the next free counter.
TEST(SavedRun, AnF2RunNeverReplacesWhatHasItsName) {
  TempFolder folder;
  std::string why;
  ASSERT_TRUE(folder.Make("rovuruva-saved-run", why)) << why;
  const fs::path root = folder.Path();
  const std::string stem = "rovuruva-run-000042", older = "rovuruva-run 1\nseed 1\ncard none\n";
  const std::string run = "rovuruva-run 1\nseed 7\ncard gus\nkey 100 01\n";
  Write(root / "ROVURUVA.EXE", "MZ the intro");
  struct Case {
    const char* What;
    std::function<void()> Make;  // what is at the names before
    const char* Chosen;
  } cases[] = {
      {"a free name", [] {}, "rovuruva-run-000042"},
      {"an earlier run's save", [&] { Write(root / (stem + ".txt"), older); }, "rovuruva-run-000042-2"},
      {"a link to the intro", [&] { fs::create_symlink("ROVURUVA.EXE", root / (stem + ".txt")); },
       "rovuruva-run-000042-2"},
      {"a dangling link", [&] { fs::create_symlink("nowhere.txt", root / (stem + ".txt")); }, "rovuruva-run-000042-2"},
      {"a folder", [&] { fs::create_directory(root / (stem + ".txt")); }, "rovuruva-run-000042-2"},
      {"the first two taken",
       [&] {
         Write(root / (stem + ".txt"), older);
         Write(root / (stem + "-2.txt"), older);
       },
       "rovuruva-run-000042-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
      if (entry.path().filename() != "ROVURUVA.EXE") fs::remove_all(entry.path());
    c.Make();
    const std::map<std::string, std::string> before = Listing(root, "");
    std::string reason, chosen;
    ASSERT_TRUE(SaveNewRunFile(root.string() + "/", stem, run, chosen, reason)) << reason;
    EXPECT_EQ(chosen, c.Chosen);
    EXPECT_EQ(Read(root / (chosen + ".txt")), run);
    EXPECT_EQ(Listing(root, chosen + ".txt"), before) << "what was there is as it was, and no temporary file is left";
    EXPECT_FALSE(fs::exists(root / "nowhere.txt")) << "a dangling link is not written through";
  }
}

#ifndef _WIN32
// A FIFO takes a saved run only while something reads it: the window makes its file before
// it opens, and a FIFO nobody reads would hold it up there without a word, for good. One that
// something reads is opened once, so that the reader never sees an end before the run.
TEST(SavedRun, AFifoIsTakenOnlyWhileSomethingReadsIt) {
  TempFolder folder;
  std::string why;
  ASSERT_TRUE(folder.Make("rovuruva-saved-run", why)) << why;
  const fs::path root = folder.Path();
  const fs::path fifo = root / "run.fifo", intro = root / "ROVURUVA.EXE";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // As the window does with --save-run: the target judged, then made (without waiting).
  auto make = [&](OutputFile& file, std::string& reason) {
    file.NeverWait();
    return RunFileTargetAllowed(fifo.string(), intro, reason) && file.Open(fifo.string(), reason);
  };
  std::string reason;
  {
    OutputFile file;
    EXPECT_FALSE(make(file, reason));
    EXPECT_EQ(reason, "cannot write " + fifo.string() + ": it is a FIFO (a named pipe) that nothing reads");
  }
  // With a reader there, the run goes through it.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string run = "rovuruva-run 1\nseed 7\ncard gus\n";
  reason.clear();
  OutputFile file;
  EXPECT_TRUE(make(file, reason) && file.Write(run.data(), run.size(), reason) && file.Commit(reason)) << reason;
  char got[64] = {};
  EXPECT_EQ(read(reader, got, sizeof got), static_cast<ssize_t>(run.size()));
  EXPECT_EQ(std::string(got), run);
  close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo)) << "left as it was";
}
#endif

}  // namespace
