/*
 * Converts between `key = value` text and a Settings, and writes a run's changes into the file on
 * disk. Reading goes from LoadSettingsFile through ParseSettings to TakeSetting, which checks a
 * value and stores it. Writing goes from SettingLines through SettingValue, so the rows of the
 * option table give the keys and their order. MergeSettings uses both directions to compare a text
 * with the changes, and SaveSettingsFile hands it the text found on disk at that moment. The
 * functions share no state between calls.
 */
#include "host/sdl/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "host/common/files/input_file.h"
#include "host/common/options/option_text.h"
#include "host/common/options/option_table.h"
#include "host/common/files/output_file.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The words are matched exactly, so "Yes" is refused. On a refusal `value` is left untouched.
bool ReadYesNo(const std::string& text, bool& value) {
  if (text == "yes" || text == "true" || text == "on" || text == "1") value = true;
  else if (text == "no" || text == "false" || text == "off" || text == "0") value = false;
  else return false;
  return true;
}

// One `key = value`: "" when taken into `s`, else what is wrong with it. The refusals name
// the key, and a flag's row takes yes or no.
std::string TakeSetting(const std::string& key, const std::string& value, Settings& s) {
  const OptionRow* row = SettingRow(key);
  if (row == nullptr) return "unknown setting '" + key + "'";
  const auto refused = [&] { return ValueRefusal(row->Key, row->Takes, value); };
  switch (row->Id) {
    case OptionId::Card: {
      // The cases parse into a local and store it only on success, so a refused line leaves in `s`
      // what an earlier good line put there.
      CardChoice card = CardChoice::None;
      if (!ParseCardChoice(value, card)) return refused();
      s.Card = card;
      break;
    }
    case OptionId::Volume: {
      uint32_t volume = 0;
      if (!ParseNumberWithin(value, 0, 100, volume)) return refused();
      s.Volume = static_cast<int>(volume);
      break;
    }
    case OptionId::Mute:
    case OptionId::Fullscreen:
    case OptionId::Osd: {
      bool on = false;
      if (!ReadYesNo(value, on)) return key + " takes yes or no, not '" + value + "'";
      (row->Id == OptionId::Mute ? s.Muted : row->Id == OptionId::Osd ? s.Osd : s.Fullscreen) = on;
      break;
    }
    case OptionId::Scaler: {
      Scaling scaling = Scaling::Sharp;
      if (!ParseScaling(value, scaling)) return refused();
      s.Scaler = scaling;
      break;
    }
    case OptionId::Window: {
      int w = 0, h = 0;
      if (!ParseWindowSize(value, w, h)) return refused();
      s.Width = w;
      s.Height = h;
      break;
    }
    case OptionId::Present: {
      PresentMode mode = PresentMode::Auto;
      if (!ParsePresentMode(value, mode)) return refused();
      s.Present = mode;
      break;
    }
    default: return "unknown setting '" + key + "'";  // a row the file does not read yet
  }
  return "";
}

// A kept setting's value as the file writes it; nullopt when `s` does not set it.
std::optional<std::string> SettingValue(OptionId id, const Settings& s) {
  // The outer optional tells "not set" from "set to no": an unset flag gives no line, a false one
  // gives "no".
  const auto yesNo = [](const std::optional<bool>& on) -> std::optional<std::string> {
    if (!on) return std::nullopt;
    return *on ? "yes" : "no";
  };
  switch (id) {
    case OptionId::Card: return s.Card ? std::optional<std::string>(CardChoiceWord(*s.Card)) : std::nullopt;
    case OptionId::Volume: return s.Volume ? std::optional<std::string>(std::to_string(*s.Volume)) : std::nullopt;
    case OptionId::Mute: return yesNo(s.Muted);
    case OptionId::Scaler: return s.Scaler ? std::optional<std::string>(ScalingName(*s.Scaler)) : std::nullopt;
    case OptionId::Window:
      // Half a size cannot be written as a window value, so it counts as not set.
      if (!s.Width || !s.Height) return std::nullopt;
      return WindowSizeText(*s.Width, *s.Height);
    case OptionId::Fullscreen: return yesNo(s.Fullscreen);
    case OptionId::Osd: return s.Osd ? std::optional<std::string>(*s.Osd ? "on" : "off") : std::nullopt;
    case OptionId::Present: return s.Present ? std::optional<std::string>(PresentModeName(*s.Present)) : std::nullopt;
    default: return std::nullopt;
  }
}

// The line of each setting that is set, with its key, in the file's order.
std::vector<std::pair<std::string, std::string>> SettingLines(const Settings& s) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const OptionRow* row : SettingRows()) {
    const std::optional<std::string> value = SettingValue(row->Id, s);
    if (value) lines.emplace_back(row->Key, row->Key + " = " + *value);
  }
  return lines;
}

// A line's key and value, when it is a `key = value` line at all.
bool SplitSetting(const std::string& line, std::string& key, std::string& value) {
  const std::string content = Trimmed(line);
  if (content.empty() || content[0] == '#') return false;
  // The first `=` splits the line: "a = b = c" gives the key "a" and the value "b = c". A `#`
  // further along is part of the value, and an empty key still counts as a split, left for
  // TakeSetting to judge.
  const size_t equals = content.find('=');
  if (equals == std::string::npos) return false;
  key = Trimmed(content.substr(0, equals));
  value = Trimmed(content.substr(equals + 1));
  return true;
}

}  // namespace

Settings ParseSettings(const std::string& text, const std::string& name, std::vector<std::string>& faults) {
  Settings s;
  std::istringstream lines(text);
  std::string line;
  // The count goes up for skipped lines too, so the number in a fault is the line's place in the
  // file.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = Trimmed(line);
    // SplitSetting answers false for blank lines and comments as well as for a missing `=`; taking
    // the first two out here leaves only the last to be reported.
    if (content.empty() || content[0] == '#') continue;
    const std::string where = name + ":" + std::to_string(number) + ": ";
    std::string key, value;
    if (!SplitSetting(content, key, value)) {
      faults.push_back(where + "not a 'key = value' line");
      continue;
    }
    const std::string fault = TakeSetting(key, value, s);
    if (!fault.empty()) faults.push_back(where + fault);
  }
  return s;
}

std::string FormatSettings(const Settings& s) {
  std::string text =
      "# rovuruva's settings, written when the window ends after a change; see rovuruva(6).\n"
      "# The command line overrides them for its run; rovuruva --no-config leaves this file alone.\n";
  for (const auto& [key, line] : SettingLines(s)) text += line + "\n";
  return text;
}

std::string MergeSettings(const std::string& text, const Settings& changes) {
  if (text.empty()) return FormatSettings(changes);
  // The lines with their ends, and for each key the last line that sets it (a damaged one
  // sets nothing: it stays, and the value goes where it would have been read otherwise).
  std::vector<std::string> lines;
  // The pieces keep their line ends and a last line may have none, so "a\nb" becomes "a\n" and
  // "b", and joining them gives the same text again.
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(from, next - from));
    from = next;
  }
  std::vector<std::pair<std::string, size_t>> lastLine;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string key, value;
    // TakeSetting serves here only as a test of whether the line would be accepted; what it stores
    // is thrown away.
    Settings ignored;
    if (!SplitSetting(lines[i], key, value) || !TakeSetting(key, value, ignored).empty()) continue;
    bool known = false;
    for (auto& [k, line] : lastLine) {
      if (k != key) continue;
      line = i;
      known = true;
    }
    if (!known) lastLine.emplace_back(key, i);
  }
  std::vector<std::string> faults;
  // Both sides are compared as formatted lines, so different spacing around the `=` on disk does
  // not count as a different value.
  const auto onDisk = SettingLines(ParseSettings(text, "", faults));
  const bool crlf = text.find("\r\n") != std::string::npos;
  std::string added;
  for (const auto& [key, line] : SettingLines(changes)) {
    bool same = false;
    for (const auto& [k, l] : onDisk) same = same || (k == key && l == line);
    if (same) continue;
    bool replaced = false;
    for (const auto& [k, i] : lastLine) {
      if (k != key) continue;
      const std::string& old = lines[i];
      // The length without the line end: "volume = 5\r\n" has 12 characters, so `body` is 10 and
      // the substr below gives back "\r\n". A last line with no end gives an empty tail.
      const size_t body = old.size() - (old.ends_with("\r\n") ? 2 : old.ends_with('\n') ? 1 : 0);
      lines[i] = line + old.substr(body);
      replaced = true;
    }
    if (!replaced) added += line + (crlf ? "\r\n" : "\n");
  }
  std::string merged;
  for (const std::string& line : lines) merged += line;
  // Without this an added line would run on from a last line that has no end. With nothing to add,
  // the missing end stays missing.
  if (!added.empty() && !merged.ends_with('\n')) merged += crlf ? "\r\n" : "\n";
  return merged + added;
}

// An optional with a value differs from an empty one, so a value set only at the end counts as
// changed, while one unset at the end never does. Osd is not compared and so never appears in the
// result.
Settings ChangedSettings(const Settings& atStart, const Settings& endAsItWas) {
  // A window the desktop sized past what the file takes is kept as the nearest it takes.
  Settings atEnd = endAsItWas;
  if (atEnd.Width && atEnd.Height) {
    atEnd.Width = std::clamp(*atEnd.Width, MinimumWindowWidth, MaximumWindowWidth);
    atEnd.Height = std::clamp(*atEnd.Height, MinimumWindowHeight, MaximumWindowHeight);
  }
  Settings changed;
  if (atEnd.Card && atEnd.Card != atStart.Card) changed.Card = atEnd.Card;
  if (atEnd.Volume && atEnd.Volume != atStart.Volume) changed.Volume = atEnd.Volume;
  if (atEnd.Muted && atEnd.Muted != atStart.Muted) changed.Muted = atEnd.Muted;
  if (atEnd.Scaler && atEnd.Scaler != atStart.Scaler) changed.Scaler = atEnd.Scaler;
  // Width and height go together even when only one of them moved, because SettingValue writes no
  // line for half a size.
  if (atEnd.Width && atEnd.Height && (atEnd.Width != atStart.Width || atEnd.Height != atStart.Height)) {
    changed.Width = atEnd.Width;
    changed.Height = atEnd.Height;
  }
  if (atEnd.Fullscreen && atEnd.Fullscreen != atStart.Fullscreen) changed.Fullscreen = atEnd.Fullscreen;
  if (atEnd.Present && atEnd.Present != atStart.Present) changed.Present = atEnd.Present;
  return changed;
}

// Starting from the file's own settings keeps what the run did not change, Osd among them, and
// keeps values that held for this run only out of the result.
Settings SettingsToKeep(const Settings& file, const Settings& atStart, const Settings& atEnd) {
  const Settings changed = ChangedSettings(atStart, atEnd);
  Settings kept = file;
  if (changed.Card) kept.Card = changed.Card;
  if (changed.Volume) kept.Volume = changed.Volume;
  if (changed.Muted) kept.Muted = changed.Muted;
  if (changed.Scaler) kept.Scaler = changed.Scaler;
  // Testing the width is enough: ChangedSettings sets both sizes or neither.
  if (changed.Width) kept.Width = changed.Width, kept.Height = changed.Height;
  if (changed.Fullscreen) kept.Fullscreen = changed.Fullscreen;
  if (changed.Present) kept.Present = changed.Present;
  return kept;
}

std::string SettingsPathFrom(const char* xdgConfigHome, const char* home, const char* appData) {
#ifdef _WIN32
  (void)xdgConfigHome;
  (void)home;
  if (appData && *appData) return std::string(appData) + "\\rovuruva\\rovuruva.conf";
  return "";
#else
  (void)appData;
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/rovuruva/rovuruva.conf";
  // An empty HOME is treated like an unset one; otherwise the path would begin at the root folder.
  if (home && *home) return std::string(home) + "/.config/rovuruva/rovuruva.conf";
  return "";
#endif
}

std::string SettingsPath() {
  return SettingsPathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA"));
}

Settings LoadSettingsFile(const std::string& path, std::string& fault, bool& unreadable) {
  fault.clear();
  unreadable = false;
  // An empty path means SettingsPathFrom found no place for the file: the defaults hold, with no
  // fault.
  if (path.empty()) return {};
  const InputFile file = ReadInputFile(path);
  // Tested before the general failure below, so that a first run without a file is not reported as
  // unreadable.
  if (file.Result == InputFile::Outcome::Missing) return {};
  if (!file.Read()) {
    unreadable = true;
    fault = path + ": " + file.Reason + "; the defaults are used and the file is left as it is";
    return {};
  }
  std::vector<std::string> faults;
  Settings s = ParseSettings(file.Text, path, faults);
  if (!faults.empty()) {
    // Only the first fault is quoted, the rest are counted: three damaged lines give the first
    // one's text and "(left out, and 2 more lines)". `unreadable` stays false, since the good
    // lines were taken.
    fault = faults.front() + " (left out";
    if (faults.size() == 2) fault += ", and 1 more line";
    if (faults.size() > 2) fault += ", and " + std::to_string(faults.size() - 1) + " more lines";
    fault += ")";
  }
  return s;
}

Settings LoadSettingsFile(const std::string& path, std::string& fault) {
  bool unreadable = false;
  return LoadSettingsFile(path, fault, unreadable);
}

bool SaveSettingsFile(const std::string& path, const Settings& changes, std::string& reason) {
  namespace fs = std::filesystem;
  // Returns before the disk is touched, so a run without changes does not even make the folder.
  if (changes == Settings{}) return true;
  const fs::path target = fs::path(path);
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) {
    reason = "cannot make " + target.parent_path().string() + ": " + error.message();
    return false;
  }
  // What is there now, which another window may have written since this one started.
  const InputFile disk = ReadInputFile(path);
  // A missing file is no failure here: it goes on and is made below.
  if (!disk.Read() && disk.Result != InputFile::Outcome::Missing) {
    reason = path + ": " + disk.Reason + "; it is left as it is";
    return false;
  }
  const std::string merged = MergeSettings(disk.Text, changes);
  // This comes before the read-only test, so a read-only file that already holds the values counts
  // as a success.
  if (disk.Read() && merged == disk.Text) return true;
  if (disk.ReadOnly) {
    reason = path + " is read-only; it is left as it is";
    return false;
  }
  OutputFile out;
  out.SyncOnCommit();
  // The chain stops at the first step that fails, so Commit is reached only after the whole text
  // was written.
  return out.Open(path, reason) && out.Write(merged.data(), merged.size(), reason) && out.Commit(reason);
}
