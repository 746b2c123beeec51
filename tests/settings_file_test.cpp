// The settings file: what its lines set, each damaged line named once and left out, what a
// run writes back, and the file written whole or not at all.
#include "host/common/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/sdl/window_options.h"

namespace {

namespace fs = std::filesystem;

// Checks settings text from parsing and formatting through to the merge at the end of a run, the
// file on disk and the window's options. The text tests go through Parse, which fixes the file
// name that each fault message begins with, so whole messages can be compared. The file test saves
// and loads inside a ScratchFolder instead. Expected values start from an empty Settings, so an
// equality check also catches a field that was set when its line never asked for it.
Settings Parse(const std::string& text, std::vector<std::string>& faults) {
  return ParseSettings(text, "rovuruva.conf", faults);
}

TEST(SettingsFile, EachLineSetsWhatItNames) {
  struct Case {
    const char* Text;
    Settings Expected;
  };
  Settings all;
  all.Card = CardChoice::Blaster;
  all.Volume = 40;
  all.Muted = true;
  all.Scaler = Scaling::CrtMask;
  all.Width = 1600;
  all.Height = 1200;
  all.Fullscreen = false;
  Settings gus;
  gus.Card = CardChoice::Ultrasound;
  Settings none;
  none.Card = CardChoice::None;
  Settings loud;
  loud.Volume = 100;
  Settings twice;
  twice.Volume = 30;
  Settings spaced;
  // Off is a value of its own: muted must come out as false, not as unset, or the comparison with
  // this Settings fails.
  spaced.Muted = false;
  spaced.Fullscreen = true;
  Settings sized;
  sized.Width = 800;
  sized.Height = 600;
  const Case cases[] = {
      {"", Settings{}},
      {"# only a comment\n\n   \n", Settings{}},
      {"card = sb\nvolume = 40\nmute = yes\nscaler = crt-mask\nwindow = 1600x1200\nfullscreen = no\n", all},
      {"card=gus", gus},
      {"card = none\r\n", none},
      {"volume = 100", loud},
      {"volume = 70\nvolume = 30\n", twice},  // the last line of a key counts
      {"  mute\t=  off  \n\tfullscreen = true\n", spaced},
      {"window = 800\u00d7600", sized},  // as --window takes it, with a multiplication sign too
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a fault found here belongs to this text alone.
    std::vector<std::string> faults;
    EXPECT_EQ(Parse(c.Text, faults), c.Expected) << c.Text;
    EXPECT_TRUE(faults.empty()) << c.Text << ": " << (faults.empty() ? "" : faults[0]);
  }
}

TEST(SettingsFile, EachDamagedLineIsNamedOnceAndLeftOut) {
  struct Case {
    const char* Text;
    const char* Fault;  // the one fault, as it is named
  };
  const Case cases[] = {
      {"volume = loud", "rovuruva.conf:1: volume takes 0 to 100, not 'loud'"},
      {"volume = 101", "rovuruva.conf:1: volume takes 0 to 100, not '101'"},
      {"volume = -5", "rovuruva.conf:1: volume takes 0 to 100, not '-5'"},
      {"# settings\nmute = maybe", "rovuruva.conf:2: mute takes yes or no, not 'maybe'"},
      {"\n\ncard = adlib", "rovuruva.conf:3: card takes gus, sb or none, not 'adlib'"},
      {"scaler = smooth", "rovuruva.conf:1: scaler takes sharp, integer, nearest, crt or crt-mask, not 'smooth'"},
      {"window = 200x100", "rovuruva.conf:1: window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not '200x100'"},
      {"window = big", "rovuruva.conf:1: window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not 'big'"},
      {"window = 16385x1000", "rovuruva.conf:1: window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not '16385x1000'"},
      {"colour = green", "rovuruva.conf:1: unknown setting 'colour'"},
      {"fullscreen", "rovuruva.conf:1: not a 'key = value' line"},
      {"\x7f\x45LF\x01\x02", "rovuruva.conf:1: not a 'key = value' line"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    EXPECT_EQ(Parse(c.Text, faults), Settings{}) << c.Text;
    // An assertion rather than an expectation: with no fault, faults[0] below would read past the
    // end of an empty vector.
    ASSERT_EQ(faults.size(), 1u) << c.Text;
    EXPECT_EQ(faults[0], c.Fault);
  }
  // The good lines around a damaged one still count.
  std::vector<std::string> faults;
  // The bad line stands between two good ones, so this shows that parsing goes on after a fault as
  // well as keeping what came before it.
  const Settings s = Parse("volume = 20\nbogus\nmute = yes\n", faults);
  EXPECT_EQ(s.Volume, 20);
  EXPECT_EQ(s.Muted, true);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "rovuruva.conf:2: not a 'key = value' line");
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  Settings s;
  s.Card = CardChoice::Ultrasound;
  // Zero here and false below are set values that look like empty ones; a writer that tested them
  // for truth would drop both lines.
  s.Volume = 0;
  s.Muted = false;
  s.Scaler = Scaling::Crt;
  // The smallest window size the parser takes, so the lower bound itself has to read back.
  s.Width = 320;
  s.Height = 240;
  s.Fullscreen = true;
  for (const Settings& settings : {s, Settings{}}) {
    std::vector<std::string> faults;
    EXPECT_EQ(Parse(FormatSettings(settings), faults), settings);
    EXPECT_TRUE(faults.empty());
  }
}

TEST(SettingsFile, KeepsWhatTheViewerChangedAndNotWhatTheCommandLineGave) {
  Settings file;
  file.Volume = 80;
  file.Scaler = Scaling::Crt;
  // Started with --volume 30 --mute over the file; the viewer unmuted and went full screen.
  Settings start;
  start.Volume = 30;
  start.Muted = true;
  start.Scaler = Scaling::Crt;
  start.Width = 960;
  start.Height = 720;
  start.Fullscreen = false;
  Settings end = start;
  end.Muted = false;
  end.Fullscreen = true;
  end.Width.reset();  // full screen: no window size to keep
  end.Height.reset();
  // Each setting is judged by comparing end with start: if they differ, end's value is kept,
  // otherwise the file's. Volume is 30 in both, so the file's 80 stays; muted went from true to
  // false, so false is kept.
  const Settings kept = SettingsToKeep(file, start, end);
  EXPECT_EQ(kept.Volume, 80) << "the command line's volume was for that run";
  EXPECT_EQ(kept.Muted, false);
  EXPECT_EQ(kept.Fullscreen, true);
  EXPECT_EQ(kept.Scaler, Scaling::Crt);
  EXPECT_FALSE(kept.Width.has_value());
  EXPECT_FALSE(kept.Card.has_value());
  // Start itself differs from the file (volume 30 against 80), yet without a change during the run
  // none of that reaches the result.
  EXPECT_EQ(SettingsToKeep(file, start, start), file) << "nothing changed: the file stays as it is";
  // A volume the viewer moved away from the command line's is kept.
  Settings quieter = start;
  quieter.Volume = 20;
  EXPECT_EQ(SettingsToKeep(file, start, quieter).Volume, 20);
}

TEST(SettingsFile, LivesInTheUsersConfigurationFolder) {
#ifndef _WIN32
  // The first argument counts only as an absolute path. Unset, empty or relative, it gives way to
  // .config under the home folder, and with no home either the path is empty.
  EXPECT_EQ(SettingsPathFrom("/x/config", "/home/u", nullptr), "/x/config/rovuruva/rovuruva.conf");
  EXPECT_EQ(SettingsPathFrom(nullptr, "/home/u", nullptr), "/home/u/.config/rovuruva/rovuruva.conf");
  EXPECT_EQ(SettingsPathFrom("", "/home/u", nullptr), "/home/u/.config/rovuruva/rovuruva.conf");
  EXPECT_EQ(SettingsPathFrom("relative", "/home/u", nullptr), "/home/u/.config/rovuruva/rovuruva.conf");
  EXPECT_EQ(SettingsPathFrom(nullptr, nullptr, nullptr), "");
#else
  EXPECT_EQ(SettingsPathFrom(nullptr, nullptr, "C:\\Users\\u\\AppData\\Roaming"),
            "C:\\Users\\u\\AppData\\Roaming\\rovuruva\\rovuruva.conf");
#endif
}

// A scratch folder of the test's own under the build's temporary folder, gone afterwards.
class ScratchFolder {
 public:
  ScratchFolder() : path_(fs::temp_directory_path() / ("rovuruva-settings-" + std::to_string(std::rand()))) {
    fs::create_directories(path_);
  }
  // Runs on an early return from a failed ASSERT too, so the folder goes in that case as well.
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Reads in binary, so line ends compare byte for byte. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SettingsFile, IsWrittenWholeIntoItsOwnFolderAndReadBack) {
  ScratchFolder scratch;
  // The inner folder does not exist yet, so the first save has to create it.
  const std::string path = (scratch.Path() / "rovuruva" / "rovuruva.conf").string();
  std::string fault;
  EXPECT_EQ(LoadSettingsFile(path, fault), Settings{}) << "no file: no settings";
  EXPECT_EQ(fault, "");
  Settings s;
  s.Volume = 60;
  s.Muted = true;
  std::string reason;
  ASSERT_TRUE(SaveSettingsFile(path, s, reason)) << reason;
  EXPECT_EQ(LoadSettingsFile(path, fault), s);
  EXPECT_EQ(fault, "");
  s.Volume = 10;
  ASSERT_TRUE(SaveSettingsFile(path, s, reason)) << reason;
  EXPECT_EQ(LoadSettingsFile(path, fault), s) << "replaced";
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.Path() / "rovuruva")) ++files;
  EXPECT_EQ(files, 1) << "no temporary file left beside it";
  // A damaged file: one line for all its faults, the good lines kept.
  std::ofstream(path, std::ios::binary) << "volume = 30\nvolume = x\nbogus\ncolour = red\n";
  // The damaged second volume line does not undo the good one before it.
  EXPECT_EQ(LoadSettingsFile(path, fault).Volume, 30);
  EXPECT_EQ(fault, path + ":2: volume takes 0 to 100, not 'x' (left out, and 2 more lines)");
  EXPECT_EQ(fault.find('\n'), std::string::npos);
  // A folder where the file's folder should be: refused with a reason, nothing written.
  const std::string blocked = (scratch.Path() / "rovuruva" / "rovuruva.conf" / "x.conf").string();
  EXPECT_FALSE(SaveSettingsFile(blocked, s, reason));
  EXPECT_FALSE(reason.empty());
  // The failed save left the file's bytes alone, and so did loading it, damaged lines included.
  EXPECT_EQ(ReadAll(path), "volume = 30\nvolume = x\nbogus\ncolour = red\n");
}

TEST(SettingsFile, TheWindowsOptionsStartFromItAndTheCommandLineGoesOver) {
  Settings file;
  file.Volume = 40;
  file.Muted = true;
  file.Scaler = Scaling::Crt;
  file.Width = 1600;
  file.Height = 1200;
  WindowOptions options;
  // Must come before the command line is parsed: 70 then replaces the file's 40, while options not
  // given keep the file's values. In the other order the file would win.
  ApplySettings(file, options);
  std::string error;
  ASSERT_TRUE(ParseWindowOptions({"--volume", "70", "--no-config"}, options, error)) << error;
  EXPECT_EQ(options.Volume, 70);
  EXPECT_TRUE(options.Muted);
  EXPECT_EQ(options.Scaler, Scaling::Crt);
  EXPECT_EQ(options.Width, 1600);
  // The flag is only recorded here; settings already applied, such as muted, stay in place.
  EXPECT_TRUE(options.NoConfig);
  const Settings start = SettingsOfOptions(options);
  EXPECT_EQ(start.Volume, 70);
  EXPECT_FALSE(start.Card.has_value()) << "a card from the environment is no setting";
}

}  // namespace
