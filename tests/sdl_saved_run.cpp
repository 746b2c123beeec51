// Where a saved run may go: a new file, or an older run file it replaces whole; never the
// intro's own file, a folder, or a file that is not a run file (left as it was).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/headless/temp_folder.h"
#include "host/sdl/saved_run.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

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
    EXPECT_EQ(SaveRunFile(c.Path.string(), run, intro, reason), c.Saved) << c.What;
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

}  // namespace
