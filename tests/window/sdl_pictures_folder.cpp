// Where the window's pictures go: the environment's XDG_PICTURES_DIR, else the Pictures folder
// the desktop's user-dirs.dirs names, else ~/Pictures when it is a folder (not a file, not a
// dangling link), else the folder the program was started from, by its full name (never a bare ".", which
// says nothing in the title, and never DOS's folder); a user-dirs.dirs that is no plain file
// is not waited on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>
#include <string>
#include <thread>

#include "host/sdl/pictures_folder.h"

namespace fs = std::filesystem;

namespace {

// Keeps the three variables and the working folder as they were when it was made and puts them
// back when it is destroyed, so the setenv, unsetenv and current_path calls of a test do not reach
// the tests that run after it in the same process.
class Environment {
 public:
  Environment() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      const char* value = std::getenv(name);
      // The value is copied into a string, because the pointer getenv gives may not outlive a
      // later setenv. An unset variable is kept as nullopt, apart from an empty one, so the
      // destructor unsets it again instead of setting it to "".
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
  // Declared before `gone`, so destroyed after it: first the temporary tree goes, with the process
  // standing in "/", then the old working folder and variables come back.
  Environment environment;
  // A writable array, since mkdtemp puts the name it chose over the six X's in place.
  char pattern[] = "/tmp/rovuruva-pictures-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path work = pattern;
  // Clears the tree however the test body is left, a failed ASSERT's early return included. It
  // steps out to "/" first because the process stands inside the tree, and takes the error_code
  // overloads so that a failure does not throw from a destructor.
  struct Gone {
    fs::path folder;
    ~Gone() {
      std::error_code error;
      fs::current_path("/", error);
      fs::remove_all(folder, error);
    }
  } gone{work};
  fs::create_directories(work / "config");
  fs::create_directories(work / "home/Bilder");
  fs::create_directories(work / "started");
  fs::create_directories(work / "elsewhere");
  setenv("HOME", (work / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");
  fs::current_path(work / "started");

  enum class Pictures { None, Folder, File, DanglingLink, LinkToFolder };
  struct Case {
    const char* what;
    std::optional<std::string> userDirs;     // none: no file
    std::optional<std::string> environment;  // XDG_PICTURES_DIR; none: unset
    Pictures pictures;                       // what ~/Pictures is
    fs::path expected;
  } cases[] = {
      {"nothing named, no ~/Pictures", std::nullopt, std::nullopt, Pictures::None, work / "started"},
      {"named under $HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", std::nullopt, Pictures::None, work / "home/Bilder"},
      {"named by its full path",
       "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_PICTURES_DIR=\"" + (work / "home/Bilder").string() + "\"\n", std::nullopt,
       Pictures::None, work / "home/Bilder"},
      {"named but missing", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", std::nullopt, Pictures::None, work / "started"},
      {"only ~/Pictures", std::nullopt, std::nullopt, Pictures::Folder, work / "home/Pictures"},
      {"~/Pictures as a link to a folder", std::nullopt, std::nullopt, Pictures::LinkToFolder, work / "home/Pictures"},
      {"~/Pictures is a file", std::nullopt, std::nullopt, Pictures::File, work / "started"},
      {"~/Pictures is a dangling link", std::nullopt, std::nullopt, Pictures::DanglingLink, work / "started"},
      {"named but missing, ~/Pictures", "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", std::nullopt, Pictures::Folder,
       work / "home/Pictures"},
      {"user-dirs.dirs before ~/Pictures", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", std::nullopt, Pictures::Folder,
       work / "home/Bilder"},
      {"the environment before user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", (work / "elsewhere").string(),
       Pictures::Folder, work / "elsewhere"},
      {"the environment under $HOME", std::nullopt, "$HOME/Bilder", Pictures::Folder, work / "home/Bilder"},
      {"the environment names a missing folder", std::nullopt, (work / "gone").string(), Pictures::Folder,
       work / "home/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from nothing: a missing file is no error to fs::remove, and without this a
    // case with no userDirs would read the file of the case before.
    fs::remove(work / "config/user-dirs.dirs");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // PicturesFolder reads it.
    if (c.userDirs) std::ofstream(work / "config/user-dirs.dirs") << *c.userDirs;
    if (c.environment) setenv("XDG_PICTURES_DIR", c.environment->c_str(), 1);
    else unsetenv("XDG_PICTURES_DIR");
    const fs::path pictures = work / "home/Pictures";
    // Takes away whatever the last case left, be it file, folder or link. A link is removed itself
    // and not followed, so "elsewhere" survives the link case for the later case that expects it.
    fs::remove_all(pictures);
    switch (c.pictures) {
      case Pictures::None: break;
      case Pictures::Folder: fs::create_directory(pictures); break;
      case Pictures::File: std::ofstream(pictures) << "not a folder"; break;
      case Pictures::DanglingLink: fs::create_directory_symlink(work / "gone", pictures); break;
      case Pictures::LinkToFolder: fs::create_directory_symlink(work / "elsewhere", pictures); break;
    }
    // Paths are compared by their text, so the link case must answer home/Pictures and not the
    // folder the link leads to.
    EXPECT_EQ(fs::path(PicturesFolder()), c.expected);
  }
  // The table's last case leaves a ~/Pictures folder and a set variable; either could decide the
  // answer in place of the folder started from, which the next part expects.
  fs::remove_all(work / "home/Pictures");
  unsetenv("XDG_PICTURES_DIR");

  // A FIFO (or a folder) in the file's place: the folder started from, without waiting on it.
  // Asked in a child, so that a wait that never ends is seen and ended.
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
    fs::remove_all(work / "config/user-dirs.dirs");
    if (fifo) ASSERT_EQ(mkfifo((work / "config/user-dirs.dirs").c_str(), 0600), 0);
    else fs::create_directory(work / "config/user-dirs.dirs");
    const fs::path answer = work / "answer";
    const pid_t child = fork();
    // The child hands its answer over in a file, as its memory is its own. _exit keeps it from
    // running on into the parent's checks and from flushing output buffers copied at the fork.
    if (child == 0) {
      std::ofstream(answer) << PicturesFolder();
      _exit(0);
    }
    int status = 0;
    pid_t done = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG waitpid gives 0 while the child still runs, so the loop looks every 5 ms until
    // the child ends or 60 s are over.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // `done` is left at 0 after the kill, which is what the check below reports; the second
    // waitpid only collects the ended child.
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_NE(done, 0) << "it waited on the FIFO";
    std::ifstream in(answer);
    const std::string folder((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fs::path(folder), work / "started");
  }
}

}  // namespace
