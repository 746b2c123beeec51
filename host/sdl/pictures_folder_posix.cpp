#include "host/sdl/pictures_folder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "host/common/files/input_file.h"

// The Pictures folder as the desktop's user-dirs.dirs names it.
std::string PicturesFolder() {
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs = config && *config ? std::string(config) : home ? std::string(home) + "/.config" : "";
  std::istringstream file(ReadInputFile(dirs + "/user-dirs.dirs").Text);  // "" when none can be read
  std::string line;
  while (std::getline(file, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0 && home) value = home + value.substr(5);
    std::error_code error;
    if (!value.empty() && std::filesystem::is_directory(value, error)) return value;
  }
  // Else the folder the program was started from, by its full name (never DOS's folder).
  std::error_code here;
  const std::filesystem::path started = std::filesystem::current_path(here);
  return here ? std::string(".") : started.string();
}
