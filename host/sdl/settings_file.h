// The viewer's settings that stay from one run to the next: the sound card, the volume, the
// sound off or on, the scaler, the window's size, full screen and the presentation, as `key = value` lines in
// rovuruva.conf in the user's configuration folder. Reading it never fails: a line that
// cannot be read is named and left out. What a run changed is written into the file as it is
// on disk when the window ends, each in place of its key's line: the user's comments, lines
// of other keys and damaged lines stay as they were.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/options/card_choice.h"
#include "host/common/options/window_size.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/common/watching/presentation.h"

struct Settings {
  std::optional<CardChoice> Card;  // never FromEnvironment: that is no setting
  std::optional<int> Volume;       // 0 to 100
  std::optional<bool> Muted;
  std::optional<Scaling> Scaler;
  std::optional<int> Width, Height;  // the window's size, both or neither
  std::optional<bool> Fullscreen;
  std::optional<bool> Osd;  // the on-screen display; only read (no key changes it)
  std::optional<PresentMode> Present;

  bool operator==(const Settings&) const = default;
};

// The lines of `text` as settings: `key = value`, blank lines and lines beginning with `#`
// left out, a key given twice taken from its last line. Each line that is not a setting
// (no `=`, an unknown key, a wrong value) is left out and named in `faults` as
// "file:line: what", `file` being `name`.
Settings ParseSettings(const std::string& text, const std::string& name, std::vector<std::string>& faults);

// The file's text for `settings`: a line for each one set, under a comment saying what the
// file is.
std::string FormatSettings(const Settings& settings);

// `text` (a settings file's) with each of `changes` written in: a key whose value the text
// already gives is left as it is; otherwise the last line that sets it is replaced (its line
// end kept) or, with none, a line is added at the end. Every other line stays byte for byte.
// An empty text becomes FormatSettings(changes).
std::string MergeSettings(const std::string& text, const Settings& changes);

// What the viewer changed during a run: each value set at the end that differs from the
// value at the start. What the command line gave for the run alone is not in it. A window
// size past the limits above (the desktop may make one) counts as the nearest within them.
Settings ChangedSettings(const Settings& atStart, const Settings& atEnd);

// What the file keeps after a run: the file's settings with ChangedSettings taken over them.
Settings SettingsToKeep(const Settings& file, const Settings& atStart, const Settings& atEnd);

// Where the file is: $XDG_CONFIG_HOME/rovuruva/rovuruva.conf, else ~/.config/rovuruva/...;
// on Windows %APPDATA%\rovuruva\rovuruva.conf. "" when none of them is set. The variables'
// values are handed in (nullptr: unset).
std::string SettingsPathFrom(const char* xdgConfigHome, const char* home, const char* appData);
// The same from this process's environment.
std::string SettingsPath();

// Reads the file at `path` (see input_file.h); none there is no settings and no fault. One
// line for stderr in `fault` when something could not be read: the first damaged line and
// how many more, or why the file itself was not read (a folder, a FIFO, a device, too large,
// no permission), in which case `unreadable` is set: the defaults hold, and the file is not
// written at the end either.
Settings LoadSettingsFile(const std::string& path, std::string& fault, bool& unreadable);
Settings LoadSettingsFile(const std::string& path, std::string& fault);
// Writes `changes` into the file at `path` as MergeSettings does, reading it again first so
// that what another window wrote meanwhile stays. Its folder is made when missing; a new text
// goes under a temporary name, flushed to disk, renamed over the file (through a symbolic
// link, to the link's target), keeping its mode. Nothing is written when nothing differs, nor
// over a file that cannot be read or is read-only. False with one line saying why.
bool SaveSettingsFile(const std::string& path, const Settings& changes, std::string& reason);
