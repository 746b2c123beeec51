/*
 * Reads, merges and writes settings kept as lines of key = value text. The fields of Settings are
 * optional, so a setting that was never chosen stays distinct from one set to its default. Reading
 * goes on past a bad line and collects a fault for it, while the good lines still count.
 * SettingsToKeep works out what to store from the file's values and those at the start and end of
 * a run, and saving replaces the file by a rename. What FormatSettings writes has to stay readable
 * by TakeSetting, or a saved setting is refused at the next load.
 */
#include "host/common/settings_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "host/common/option_text.h"

namespace {

// These words go into the file and come back through ParseCardChoice, so the two must agree.
const char* CardWord(CardChoice card) {
  switch (card) {
    case CardChoice::Ultrasound: return "gus";
    case CardChoice::Blaster: return "sb";
    default: return "none";
  }
}

std::string Trimmed(const std::string& text) {
  // The carriage return counts as blank because the file is read in binary mode, where a line
  // ending in CR LF keeps its CR after getline.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool ReadYesNo(const std::string& text, bool& value) {
  // The match is exact and case-sensitive: "Yes" is refused, and value is then left alone.
  if (text == "yes" || text == "true" || text == "on" || text == "1") value = true;
  else if (text == "no" || text == "false" || text == "off" || text == "0") value = false;
  else return false;
  return true;
}

// One `key = value`: "" when taken into `s`, else what is wrong with it.
std::string TakeSetting(const std::string& key, const std::string& value, Settings& s) {
  // Each value is parsed into a local first, so a refused one leaves s as it was. A key given
  // twice takes its last accepted value.
  if (key == "card") {
    CardChoice card = CardChoice::None;
    if (!ParseCardChoice(value, card)) return ValueRefusal("card", CardChoiceWords(), value);
    s.Card = card;
  } else if (key == "volume") {
    uint32_t volume = 0;
    if (!ParseNumberWithin(value, 0, 100, volume)) return ValueRefusal("volume", "0 to 100", value);
    s.Volume = static_cast<int>(volume);
  } else if (key == "mute" || key == "fullscreen") {
    bool on = false;
    if (!ReadYesNo(value, on)) return key + " takes yes or no, not '" + value + "'";
    (key == "mute" ? s.Muted : s.Fullscreen) = on;
  } else if (key == "scaler") {
    Scaling scaling = Scaling::Sharp;
    if (!ParseScaling(value, scaling)) return ValueRefusal("scaler", ScalingWords(), value);
    s.Scaler = scaling;
  } else if (key == "window") {
    int w = 0, h = 0;
    if (!ParseWindowSize(value, w, h)) return ValueRefusal("window", WindowSizeWords, value);
    s.Width = w;
    s.Height = h;
  } else {
    return "unknown setting '" + key + "'";
  }
  return "";
}

}  // namespace

// Both limits are inclusive, and width and height are written only once the whole size has passed.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  uint32_t w = 0, h = 0;
  if (!ParseSizeText(text, w, h) || w > MaximumWindowWidth || h > MaximumWindowHeight) return false;
  if (w < MinimumWindowWidth || h < MinimumWindowHeight) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

Settings ParseSettings(const std::string& text, const std::string& name, std::vector<std::string>& faults) {
  Settings s;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the number in a fault matches the line in the
  // file.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = Trimmed(line);
    // A # starts a comment only as the first character after blanks. In "volume = 50 # low" the
    // value is "50 # low", remark included.
    if (content.empty() || content[0] == '#') continue;
    // The first = splits the line, so any later one belongs to the value.
    const size_t equals = content.find('=');
    const std::string where = name + ":" + std::to_string(number) + ": ";
    if (equals == std::string::npos) {
      faults.push_back(where + "not a 'key = value' line");
      continue;
    }
    const std::string fault = TakeSetting(Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1)), s);
    if (!fault.empty()) faults.push_back(where + fault);
  }
  return s;
}

std::string FormatSettings(const Settings& s) {
  std::string text =
      "# rovuruva's settings, written when the window ends after a change; see rovuruva(6).\n"
      "# The command line overrides them for its run; rovuruva --no-config leaves this file alone.\n";
  // A card explicitly set to none is still written, as "card = none"; only an empty field gets no
  // line.
  if (s.Card) text += std::string("card = ") + CardWord(*s.Card) + "\n";
  if (s.Volume) text += "volume = " + std::to_string(*s.Volume) + "\n";
  if (s.Muted) text += std::string("mute = ") + (*s.Muted ? "yes" : "no") + "\n";
  if (s.Scaler) text += std::string("scaler = ") + ScalingName(*s.Scaler) + "\n";
  if (s.Width && s.Height) text += "window = " + std::to_string(*s.Width) + "x" + std::to_string(*s.Height) + "\n";
  if (s.Fullscreen) text += std::string("fullscreen = ") + (*s.Fullscreen ? "yes" : "no") + "\n";
  return text;
}

// Only a value that differs between start and end replaces the file's. With volume 50 in the file,
// 80 at the start and 80 at the end, 50 is kept; ending at 70 stores 70. An empty value at the end
// never erases a stored one.
Settings SettingsToKeep(const Settings& file, const Settings& atStart, const Settings& atEnd) {
  Settings kept = file;
  if (atEnd.Card && atEnd.Card != atStart.Card) kept.Card = atEnd.Card;
  if (atEnd.Volume && atEnd.Volume != atStart.Volume) kept.Volume = atEnd.Volume;
  if (atEnd.Muted && atEnd.Muted != atStart.Muted) kept.Muted = atEnd.Muted;
  if (atEnd.Scaler && atEnd.Scaler != atStart.Scaler) kept.Scaler = atEnd.Scaler;
  // Width and height move as a pair, so a change of one alone cannot join a new width to the
  // file's old height.
  if (atEnd.Width && atEnd.Height && (atEnd.Width != atStart.Width || atEnd.Height != atStart.Height)) {
    kept.Width = atEnd.Width;
    kept.Height = atEnd.Height;
  }
  if (atEnd.Fullscreen && atEnd.Fullscreen != atStart.Fullscreen) kept.Fullscreen = atEnd.Fullscreen;
  return kept;
}

std::string SettingsPathFrom(const char* xdgConfigHome, const char* home, const char* appData) {
#ifdef _WIN32
  (void)xdgConfigHome;
  (void)home;
  // A variable that is set but empty counts as unset. An empty result means there is no place for
  // the file, which LoadSettingsFile takes as no settings.
  if (appData && *appData) return std::string(appData) + "\\rovuruva\\rovuruva.conf";
  return "";
#else
  (void)appData;
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/rovuruva/rovuruva.conf";
  if (home && *home) return std::string(home) + "/.config/rovuruva/rovuruva.conf";
  return "";
#endif
}

std::string SettingsPath() {
  return SettingsPathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA"));
}

Settings LoadSettingsFile(const std::string& path, std::string& fault) {
  fault.clear();
  std::error_code error;
  // A file that does not exist is no fault: fault stays empty and default settings come back.
  if (path.empty() || !std::filesystem::exists(std::filesystem::path(path), error)) return {};
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  // With an empty file it is text that takes the failbit, not in, so the check below passes and
  // the parse finds no settings.
  if (in) text << in.rdbuf();
  if (!in) {
    fault = path + ": cannot be read; the defaults are used";
    return {};
  }
  std::vector<std::string> faults;
  Settings s = ParseSettings(text.str(), path, faults);
  if (!faults.empty()) {
    // Only the first fault is spelled out and the rest are counted: three bad lines give the first
    // one's message and "and 2 more lines".
    fault = faults.front() + " (left out";
    if (faults.size() == 2) fault += ", and 1 more line";
    if (faults.size() > 2) fault += ", and " + std::to_string(faults.size() - 1) + " more lines";
    fault += ")";
  }
  return s;
}

bool SaveSettingsFile(const std::string& path, const Settings& settings, std::string& reason) {
  namespace fs = std::filesystem;
  const fs::path target = fs::path(path);
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) {
    reason = "cannot make " + target.parent_path().string() + ": " + error.message();
    return false;
  }
  // A name of this writer's own beside the file, so that two windows ending at once do not
  // write into each other's half-written file.
  fs::path temporary = target;
  temporary += ".new-" + std::to_string(std::random_device{}());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatSettings(settings);
    // Closing flushes what is still buffered, so the check after it also sees a write that fails
    // only then, such as on a full disk. The file must also be closed before it is renamed on
    // Windows.
    out.close();
    if (!out) {
      fs::remove(temporary, error);
      reason = "cannot write " + temporary.string();
      return false;
    }
  }
  // The old file stays in place until the new one is complete. Both lie in the same folder, so the
  // rename does not have to cross file systems.
  fs::rename(temporary, target, error);
  if (error) {
    reason = "cannot rename " + temporary.string() + " to " + path + ": " + error.message();
    // The reason is built before this call because remove overwrites error.
    fs::remove(temporary, error);
    return false;
  }
  return true;
}
