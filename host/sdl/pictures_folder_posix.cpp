#include "host/sdl/pictures_folder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "host/common/files/input_file.h"

namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);  // follows a link; a dangling one is none
}

// XDG_PICTURES_DIR as user-dirs.dirs writes it: quoted, with $HOME at its start.
std::string Expanded(std::string value, const char* home) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (value.rfind("$HOME", 0) == 0) value = home ? home + value.substr(5) : std::string();
  return value;
}

// The Pictures folder as the desktop's user-dirs.dirs names it, "" when it names none that exists.
std::string UserDirsPictures(const char* home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs = config && *config ? std::string(config) : home ? std::string(home) + "/.config" : "";
  if (dirs.empty()) return "";
  std::istringstream file(ReadInputFile(dirs + "/user-dirs.dirs").Text);  // "" when none can be read
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(file, line)) {
    if (line.rfind(key, 0) != 0) continue;
    const std::string value = Expanded(line.substr(key.size()), home);
    if (IsFolder(value)) return value;
  }
  return "";
}

}  // namespace

// The environment's XDG_PICTURES_DIR, else the one user-dirs.dirs names, else ~/Pictures when it
// is a folder, else the folder the program was started from, by its full name (never DOS's folder).
std::string PicturesFolder() {
  const char* home = std::getenv("HOME");
  if (const char* named = std::getenv("XDG_PICTURES_DIR"); named && IsFolder(Expanded(named, home)))
    return Expanded(named, home);
  if (std::string desktops = UserDirsPictures(home); !desktops.empty()) return desktops;
  if (home && *home && IsFolder(std::string(home) + "/Pictures")) return std::string(home) + "/Pictures";
  std::error_code here;
  const std::filesystem::path started = std::filesystem::current_path(here);
  return here ? std::string(".") : started.string();
}
