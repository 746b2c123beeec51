// Where the window's pictures go: the Pictures folder the desktop's user-dirs.dirs names,
// else the folder the program was started from, by its full name (never a bare ".", which
// says nothing in the title, and never DOS's folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "host/sdl/pictures_folder.h"

namespace fs = std::filesystem;

namespace {

// Keeps the process-wide state the test changes and puts it back on destruction, also when an
// ASSERT leaves the test early, so tests run later in the same process see their own HOME and
// current folder.
class Environment {
 public:
  Environment() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      // The value is copied because a later setenv may invalidate getenv's pointer, and nullopt
      // keeps an unset variable apart from an empty one.
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    here_ = fs::current_path();
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::current_path(here_);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  fs::path here_;
};

TEST(PicturesFolder, TheDesktopsPicturesFolderElseTheFolderStartedFrom) {
  // Declared before gone, so destroyed after it: gone leaves and removes the temporary tree first,
  // then the old current folder is restored.
  Environment environment;
  char pattern[] = "/tmp/rovuruva-pictures-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path work = pattern;
  struct Gone {
    fs::path folder;
    ~Gone() {
      // The error_code overloads keep a failed clean-up from throwing out of a destructor.
      std::error_code error;
      fs::current_path("/", error);
      fs::remove_all(folder, error);
    }
  } gone{work};
  fs::create_directories(work / "config");
  fs::create_directories(work / "home/Bilder");
  fs::create_directories(work / "started");
  setenv("HOME", (work / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  fs::current_path(work / "started");

  struct Case {
    const char* what;
    std::optional<std::string> userDirs;  // none: no file
    fs::path expected;
  } cases[] = {
      {"no user-dirs.dirs", std::nullopt, work / "started"},
      {"named under $HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", work / "home/Bilder"},
      {"named by its full path",
       "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_PICTURES_DIR=\"" + (work / "home/Bilder").string() + "\"\n",
       work / "home/Bilder"},
      {"named but missing", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", work / "started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a file that is not there is no error, so the first round passes here too.
    fs::remove(work / "config/user-dirs.dirs");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // PicturesFolder reads it.
    if (c.userDirs) std::ofstream(work / "config/user-dirs.dirs") << *c.userDirs;
    EXPECT_EQ(fs::path(PicturesFolder()), c.expected);
  }
}

}  // namespace
