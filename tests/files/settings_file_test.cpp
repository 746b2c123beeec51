// The settings file: what its lines set, each damaged line named once and left out, what a
// run writes back (into the file as the user wrote it, and as another window left it), and
// the file written whole or not at all, never over one that could not be read or is read-only.
#include "host/sdl/settings_file.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/temp_folder.h"
#include "host/sdl/window_options.h"

namespace {

namespace fs = std::filesystem;

Settings Parse(const std::string& text, std::vector<std::string>& faults) {
  return ParseSettings(text, "rovuruva.conf", faults);
}

// Each case compares the whole Settings, so a key the text doesn't name must stay unset rather
// than take a default.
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
  all.Present = PresentMode::Blend;
  Settings gus;
  gus.Card = CardChoice::Ultrasound;
  Settings none;
  none.Card = CardChoice::None;
  Settings loud;
  loud.Volume = 100;
  Settings twice;
  twice.Volume = 30;
  // Blanks and tabs around the key, the equals sign and the value don't count, and off and true
  // are taken like no and yes.
  Settings spaced;
  spaced.Muted = false;
  spaced.Fullscreen = true;
  Settings sized;
  sized.Width = 800;
  sized.Height = 600;
  Settings quiet;
  quiet.Osd = false;
  Settings shown;
  shown.Osd = true;
  const Case cases[] = {
      {"", Settings{}},
      {"# only a comment\n\n   \n", Settings{}},
      {"card = sb\nvolume = 40\nmute = yes\nscaler = crt-mask\nwindow = 1600x1200\nfullscreen = no\npresent = blend\n", all},
      {"card=gus", gus},
      {"card = none\r\n", none},
      {"volume = 100", loud},
      {"volume = 70\nvolume = 30\n", twice},  // the last line of a key counts
      {"  mute\t=  off  \n\tfullscreen = true\n", spaced},
      {"window = 800\u00d7600", sized},  // as --window takes it, with a multiplication sign too
      {"osd = off", quiet},  // the on-screen display
      {"osd = yes\n", shown},
  };
  for (const Case& c : cases) {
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
      {"osd = dim", "rovuruva.conf:1: osd takes yes or no, not 'dim'"},
      {"\n\ncard = adlib", "rovuruva.conf:3: card takes gus, sb or none, not 'adlib'"},
      {"scaler = smooth", "rovuruva.conf:1: scaler takes sharp, integer, nearest, crt or crt-mask, not 'smooth'"},
      {"present = vsync", "rovuruva.conf:1: present takes exact, paced, blend or auto, not 'vsync'"},
      {"window = 200x100", "rovuruva.conf:1: window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not '200x100'"},
      {"window = big", "rovuruva.conf:1: window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not 'big'"},
      {"window = 16385x1000", "rovuruva.conf:1: window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not '16385x1000'"},
      {"colour = green", "rovuruva.conf:1: unknown setting 'colour'"},
      {"fullscreen", "rovuruva.conf:1: not a 'key = value' line"},
      {"\x7f\x45LF\x01\x02", "rovuruva.conf:1: not a 'key = value' line"},
  };
  // A damaged value must leave its key unset, not clamped: 101 does not become a volume of 100.
  // The size is asserted before faults[0] is read, because the vector could be empty.
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    EXPECT_EQ(Parse(c.Text, faults), Settings{}) << c.Text;
    ASSERT_EQ(faults.size(), 1u) << c.Text;
    EXPECT_EQ(faults[0], c.Fault);
  }
  // The good lines around a damaged one still count.
  std::vector<std::string> faults;
  const Settings s = Parse("volume = 20\nbogus\nmute = yes\n", faults);
  EXPECT_EQ(s.Volume, 20);
  EXPECT_EQ(s.Muted, true);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "rovuruva.conf:2: not a 'key = value' line");
}

// Volume 0 and Muted false are set values that look like nothing. A writer that tested the value
// instead of whether it is set would drop them. The empty Settings checks the other side: what is
// written for it must read back as no setting and without a fault.
TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  Settings s;
  s.Card = CardChoice::Ultrasound;
  s.Volume = 0;
  s.Muted = false;
  s.Scaler = Scaling::Crt;
  s.Width = 320;
  s.Height = 240;
  s.Fullscreen = true;
  for (const Settings& settings : {s, Settings{}}) {
    std::vector<std::string> faults;
    EXPECT_EQ(Parse(FormatSettings(settings), faults), settings);
    EXPECT_TRUE(faults.empty());
  }
}

// SettingsToKeep works key by key: where end differs from start, end's value is taken, otherwise
// the file's. Volume is 30 in both start and end, so the file's 80 stays; Muted went from true to
// false, so false is kept, although the file had no such key.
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
  // An unset size at the end is no change to record, even though start had 960x720. The file gives
  // no size either, so none is kept.
  end.Width.reset();  // full screen: no window size to keep
  end.Height.reset();
  const Settings kept = SettingsToKeep(file, start, end);
  EXPECT_EQ(kept.Volume, 80) << "the command line's volume was for that run";
  EXPECT_EQ(kept.Muted, false);
  EXPECT_EQ(kept.Fullscreen, true);
  EXPECT_EQ(kept.Scaler, Scaling::Crt);
  EXPECT_FALSE(kept.Width.has_value());
  EXPECT_FALSE(kept.Card.has_value());
  // Start differs from the file here (volume 30 against 80), and still the file comes back: only a
  // difference between start and end counts.
  EXPECT_EQ(SettingsToKeep(file, start, start), file) << "nothing changed: the file stays as it is";
  // A volume the viewer moved away from the command line's is kept.
  Settings quieter = start;
  quieter.Volume = 20;
  EXPECT_EQ(SettingsToKeep(file, start, quieter).Volume, 20);
}

// The first folder is used only when it is an absolute path. Null, empty or relative, it gives way
// to .config under the second, and with no folder at all the path is empty.
TEST(SettingsFile, LivesInTheUsersConfigurationFolder) {
#ifndef _WIN32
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

// A scratch folder of the test's own (a fresh name, so that tests run at once never share
// one) under the temporary folder, gone afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string why;
    folder_.Make("rovuruva-settings", why);
  }
  fs::path Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
};

// Reads in binary so that line ends and odd bytes compare exactly. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rovuruva folder does not exist at first. Loading must take that as no settings and no fault,
// and the first save has to create the folder before it can write the file.
TEST(SettingsFile, IsWrittenWholeIntoItsOwnFolderAndReadBack) {
  ScratchFolder scratch;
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
  EXPECT_EQ(LoadSettingsFile(path, fault).Volume, 30);
  EXPECT_EQ(fault, path + ":2: volume takes 0 to 100, not 'x' (left out, and 2 more lines)");
  EXPECT_EQ(fault.find('\n'), std::string::npos);
  // A folder where the file's folder should be: refused with a reason, nothing written.
  const std::string blocked = (scratch.Path() / "rovuruva" / "rovuruva.conf" / "x.conf").string();
  EXPECT_FALSE(SaveSettingsFile(blocked, s, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(ReadAll(path), "volume = 30\nvolume = x\nbogus\ncolour = red\n");
}

// The order matters: ApplySettings fills the options first, then ParseWindowOptions changes only
// what an argument names. Volume goes from 40 to 70, while mute, scaler and size keep the file's
// values. Parsing first would let the file override the command line.
TEST(SettingsFile, TheWindowsOptionsStartFromItAndTheCommandLineGoesOver) {
  Settings file;
  file.Volume = 40;
  file.Muted = true;
  file.Scaler = Scaling::Crt;
  file.Width = 1600;
  file.Height = 1200;
  file.Osd = false;
  WindowOptions options;
  ApplySettings(file, options);
  EXPECT_FALSE(options.Osd) << "osd = off in the file";
  std::string error;
  ASSERT_TRUE(ParseWindowOptions({"--volume", "70", "--no-config"}, options, error)) << error;
  EXPECT_EQ(options.Volume, 70);
  EXPECT_TRUE(options.Muted);
  EXPECT_EQ(options.Scaler, Scaling::Crt);
  EXPECT_EQ(options.Width, 1600);
  EXPECT_TRUE(options.NoConfig);
  // This is the start state that a later comparison with the end of the run needs, so it carries
  // the command line's 70 and not the file's 40.
  const Settings start = SettingsOfOptions(options);
  EXPECT_EQ(start.Volume, 70);
  EXPECT_FALSE(start.Card.has_value()) << "a card from the environment is no setting";
}

TEST(SettingsFile, WhatChangedIsWrittenInPlaceOfItsLineAndEveryOtherLineStays) {
  Settings muted;
  muted.Muted = true;
  Settings quieter;
  quieter.Volume = 30;
  Settings forty;
  forty.Volume = 40;
  Settings several;
  several.Volume = 30;
  several.Fullscreen = true;
  Settings larger;
  larger.Width = 1024;
  larger.Height = 768;
  // The line to change is the last one of its key that reads without a fault, since that is the
  // line that counts on reading. With volume = 10 followed by volume = x, the first becomes 30 and
  // the second stays. If a key has only damaged lines, a new line goes at the end. An added line
  // takes the file's own line ending, so a CRLF file gets fullscreen = yes with CRLF. Where no
  // value differs, the text comes back byte for byte, without even a line end added to its last
  // line.
  const struct {
    const char* What;
    std::string Text;
    Settings Changes;
    std::string Merged;
  } cases[] = {
      {"a new file", "", muted, FormatSettings(muted)},
      {"a key not in the file is added at its end", "# mine\nscaler = crt\nvolume = 40\n", muted,
       "# mine\nscaler = crt\nvolume = 40\nmute = yes\n"},
      {"a key in the file is changed where it is", "# mine\nvolume = 40\n\nscaler = crt  # not a comment\n", quieter,
       "# mine\nvolume = 30\n\nscaler = crt  # not a comment\n"},
      {"unknown keys and damaged lines stay", "colour = green\nvolume = loud\nbogus\n\x01\x02\n", quieter,
       "colour = green\nvolume = loud\nbogus\n\x01\x02\nvolume = 30\n"},
      {"a damaged line after a good one of its key stays", "volume = 10\nvolume = x\n", quieter,
       "volume = 30\nvolume = x\n"},
      {"the last line of a key given twice is the one changed", "volume = 10\nmute = no\nvolume = 20\n", quieter,
       "volume = 10\nmute = no\nvolume = 30\n"},
      {"line ends are kept", "volume = 10\r\nmute = no\r\n", several,
       "volume = 30\r\nmute = no\r\nfullscreen = yes\r\n"},
      {"a last line without its end gets one", "scaler = crt", muted, "scaler = crt\nmute = yes\n"},
      {"a value the file gives already leaves it as it is", "  volume=40 \t\n# end", forty, "  volume=40 \t\n# end"},
      {"the window's size is one line", "window = 800\u00d7600\nfullscreen = no\n", larger,
       "window = 1024x768\nfullscreen = no\n"},
      {"nothing changed", "# only a comment\n", Settings{}, "# only a comment\n"},
  };
  for (const auto& c : cases) {
    const std::string merged = MergeSettings(c.Text, c.Changes);
    EXPECT_EQ(merged, c.Merged) << c.What;
    // And it reads as the file did with the changes over it.
    std::vector<std::string> faults;
    // Start is empty in the SettingsToKeep call, so each key set in Changes counts as changed.
    // Merging text and then reading it must give the same settings as reading first and merging
    // the values. The faults are not checked, as some cases hold damaged lines on purpose.
    const Settings before = Parse(c.Text, faults);
    EXPECT_EQ(Parse(merged, faults), SettingsToKeep(before, Settings{}, c.Changes)) << c.What;
  }
}

TEST(SettingsFile, WhatTheViewerChangedIsAllThatIsWrittenBack) {
  Settings start;
  start.Volume = 30;  // from the command line, say
  start.Muted = false;
  start.Scaler = Scaling::Crt;
  start.Width = 960;
  start.Height = 720;
  Settings end = start;
  end.Muted = true;
  // Only the height moves, from 720 to 721, yet the expected change holds the width too: both
  // share one window line, and half a size could not be written.
  end.Height = 721;
  Settings changed;
  changed.Muted = true;
  changed.Width = 960;
  changed.Height = 721;
  EXPECT_EQ(ChangedSettings(start, end), changed);
  EXPECT_EQ(ChangedSettings(start, start), Settings{});
  Settings fullscreen = start;
  // Going from a size to none must not be reported as a change of size; only Fullscreen is.
  fullscreen.Width.reset();  // full screen has no window size to keep
  fullscreen.Height.reset();
  fullscreen.Fullscreen = true;
  Settings toFullscreen;
  toFullscreen.Fullscreen = true;
  EXPECT_EQ(ChangedSettings(start, fullscreen), toFullscreen);
}

// A window the desktop made smaller or larger than --window takes (a window manager needs
// not heed the least size, and none bounds the largest) is kept as the nearest size the file
// takes: what is written reads back on the next start without a damaged line.
TEST(SettingsFile, AWindowSizeOutsideWhatTheFileTakesIsKeptAsTheNearestOneItTakes) {
  // Each side is brought into range by itself, between 320 and 7680 for the width and 240 and 5760
  // for the height, without keeping the proportions: 8000x100 becomes 7680x240.
  const struct {
    int Width, Height;      // at the end
    int KeptW, KeptH;       // what is written
  } cases[] = {
      {320, 240, 320, 240},     {319, 240, 320, 240},     {320, 239, 320, 240},   {200, 150, 320, 240},
      {7680, 5760, 7680, 5760}, {7681, 5760, 7680, 5760}, {7680, 5761, 7680, 5760}, {8000, 100, 7680, 240},
      {1, 1, 320, 240},         {1024, 768, 1024, 768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    // The start size, 960x720, is not the kept size of any case, so a change is expected every
    // time.
    Settings start, end;
    start.Width = 960;
    start.Height = 720;
    end.Width = c.Width;
    end.Height = c.Height;
    const Settings changed = ChangedSettings(start, end);
    EXPECT_EQ(changed.Width, c.KeptW);
    EXPECT_EQ(changed.Height, c.KeptH);
    std::vector<std::string> faults;
    // Reading the merged text back shows that the size written is one the parser accepts; 200x150
    // written as it is would give a fault on the next start.
    const Settings read = ParseSettings(MergeSettings("scaler = crt\n", changed), "rovuruva.conf", faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(read.Width, c.KeptW);
    EXPECT_EQ(read.Height, c.KeptH);
  }
  // Kept as the nearest, a size the start had already is no change.
  Settings least, smaller;
  // The end size is brought into range before it is compared: 200x150 becomes 320x240, which
  // equals the start, so nothing is written. Comparing first would report a change that alters
  // nothing.
  least.Width = 320;
  least.Height = 240;
  smaller.Width = 200;
  smaller.Height = 150;
  EXPECT_EQ(ChangedSettings(least, smaller), Settings{});
}

// A file that is not there also gives an empty string, so the tests check separately that the file
// exists or is a regular one.
std::string Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a new file gets: readable and writable by all, less the umask.
unsigned NewFileMode() {
  // The umask can only be read by setting another, so it is put back at once. It belongs to the
  // whole process: a file created by another thread between the two calls would get the wrong
  // mode. With a umask of 022 the result is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// stat follows links, so for a link this is the mode of the file it leads to. A path that cannot
// be looked up gives 0.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs `action` in a child that no permission bit lets past (root too: its override is
// dropped), and gives back what it returned.
std::string WithoutPermissionOverride(const std::function<std::string()>& action) {
  // The action runs in the child's copy of memory, so nothing it changes reaches the parent. Its
  // result has to come back as text through this pipe, and a failed gtest check inside it would
  // not be counted by the parent.
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the capability calls splits the capabilities over two 32-bit words, hence the
    // array of two, with cap / 32 choosing the word and cap % 32 the bit. Only the effective set
    // is reduced, which is the one the kernel consults for file access. The parent keeps its own
    // capabilities, since the change is made after the fork.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) == 0) {
      for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
      if (syscall(SYS_capset, &header, data) != 0) _exit(1);
    }
    const std::string result = action();
    if (write(ends[1], result.data(), result.size()) < 0) _exit(1);
    // _exit ends the child here without running exit handlers or flushing stdio buffers copied
    // from the parent. Returning instead would let the child go on with the rest of the tests.
    _exit(0);
  }
  // The parent must close its own writing end, or the read loop would never see the end of the
  // data and would wait forever.
  close(ends[1]);
  std::string result;
  char buffer[512];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  int status = 0;
  // The child is waited for only after the pipe is drained. The other way round, a result larger
  // than the pipe's buffer would leave the child blocked in write and the parent blocked here.
  waitpid(child, &status, 0);
  return result;
}

// The end of a run: what changed written into the file on disk, kept as the user made it.
TEST(SettingsFile, TheEndWritesIntoTheFileAsTheUserMadeIt) {
  ScratchFolder scratch;
  // The folder is what the program is given; dotfiles is where the linked cases keep the real
  // text. Holder in each case says which of the two files is to be compared.
  const fs::path folder = scratch.Path() / "rovuruva", conf = folder / "rovuruva.conf";
  const fs::path dotfiles = scratch.Path() / "dotfiles", linked = dotfiles / "rovuruva.conf";
  const std::string mine = "# my settings\nscaler = crt\ncolour = green\nvolume = loud\nvolume = 40\n";
  Settings muted;
  muted.Muted = true;
  Settings forty;
  forty.Volume = 40;
  // An existing file keeps its mode, and a new one gets NewFileMode. A FIFO's mode passes through
  // the umask when it is made, so 0600 is masked as well. The oversized file is (4 << 20) + 1 =
  // 4194305 bytes, one more than is read. The last case is read-only and still counts as kept: it
  // gives volume 40 already, so there is nothing to write.
  const struct {
    const char* What;
    std::function<void()> Make;  // what is there at the end
    Settings Changes;
    bool Kept;
    fs::path Holder;     // the file that holds the text
    std::string After;   // its text afterwards
    unsigned Mode;       // its mode afterwards
    const char* Said;    // in the reason, when not kept
  } cases[] = {
      {"no file yet", [] {}, muted, true, conf, FormatSettings(muted), NewFileMode(), ""},
      {"comments, unknown keys and damaged lines", [&] { std::ofstream(conf) << mine; }, muted, true, conf,
       mine + "mute = yes\n", NewFileMode(), ""},
      {"a private file", [&] { std::ofstream(conf) << mine; fs::permissions(conf, fs::perms(0600)); }, muted, true, conf,
       mine + "mute = yes\n", 0600, ""},
      {"another window's keys since the start",
       [&] { std::ofstream(conf) << "volume = 40\nscaler = crt-mask\n"; }, muted, true, conf,
       "volume = 40\nscaler = crt-mask\nmute = yes\n", NewFileMode(), ""},
      {"a link (to a dotfiles folder)",
       [&] {
         fs::create_directories(dotfiles);
         std::ofstream(linked) << mine;
         // Permissions set this way are not subject to the umask, so 0640 is exact and differs
         // from what a new file gets under the common umask of 022.
         fs::permissions(linked, fs::perms(0640));
         // The target is relative, so it has to be resolved from the folder that holds the link
         // and not from the process's current directory.
         fs::create_symlink("../dotfiles/rovuruva.conf", conf);
       },
       muted, true, linked, mine + "mute = yes\n", 0640, ""},
      {"a link to a file not there yet", [&] { fs::create_directories(dotfiles); fs::create_symlink(linked, conf); },
       muted, true, linked, FormatSettings(muted), NewFileMode(), ""},
      {"a read-only file", [&] { std::ofstream(conf) << mine; fs::permissions(conf, fs::perms(0444)); }, muted, false,
       conf, mine, 0444, "rovuruva.conf is read-only; it is left as it is"},
      {"a FIFO", [&] { mkfifo(conf.c_str(), 0600); }, muted, false, conf, "", 0600 & NewFileMode(), "it is a FIFO (a named pipe)"},
      {"a file too large to be read", [&] { std::ofstream(conf) << std::string((4 << 20) + 1, '#'); }, muted, false,
       conf, std::string((4 << 20) + 1, '#'), NewFileMode(), "it is 4194305 bytes"},
      {"a value the file holds already", [&] { std::ofstream(conf) << "volume=40"; fs::permissions(conf, fs::perms(0444)); },
       forty, true, conf, "volume=40", 0444, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Cases leave links, a FIFO and read-only files behind. Removing a link does not remove what
    // it leads to, so both folders are cleared, and the settings folder is made again before Make
    // writes into it.
    fs::remove_all(folder);
    fs::remove_all(dotfiles);
    fs::create_directories(folder);
    c.Make();
    // Noted before the save, because renaming a new file over the path would turn the link into a
    // plain file and leave the user's real file out of date.
    const bool wasLink = fs::is_symlink(conf);
    std::string reason;
    EXPECT_EQ(SaveSettingsFile(conf.string(), c.Changes, reason), c.Kept) << reason;
    EXPECT_EQ(fs::is_symlink(conf), wasLink) << "a link stays a link";
    // The FIFO is not read: opening it for reading with no writer would block the test.
    if (fs::is_regular_file(c.Holder)) EXPECT_EQ(Text(c.Holder), c.After);
    else EXPECT_TRUE(fs::is_fifo(c.Holder)) << "left as it was";
    EXPECT_EQ(ModeOf(c.Holder), c.Mode) << std::oct << ModeOf(c.Holder);
    if (!c.Kept) {
      EXPECT_NE(reason.find(c.Said), std::string::npos) << reason;
      EXPECT_NE(reason.find(conf.string()), std::string::npos) << reason;
      EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
    // Listing the folder catches a temporary file left behind, both after a successful save and
    // after a refused one.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"rovuruva.conf"}) << "nothing else beside it";
  }
}

// A folder the file cannot be written into: the system's reason, not a bare name.
TEST(SettingsFile, AFolderThatCannotTakeTheFileSaysWhy) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path() / "rovuruva";
  fs::create_directories(folder);
  const std::string text = "volume = 40\n";
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "a file there" : "no file yet");
    const fs::path conf = folder / "rovuruva.conf";
    fs::permissions(folder, fs::perms(0755));
    fs::remove(conf);
    if (withFile) std::ofstream(conf) << text;
    // Without write permission on the folder no entry can be added or replaced in it. The existing
    // file is itself still writable by its owner, so the refusal in that case comes from the
    // folder alone.
    fs::permissions(folder, fs::perms(0555));
    // Permission bits do not stop root, so without this wrapper the save would succeed when the
    // tests run as root. The child returns either the word kept or the reason.
    const std::string reason = WithoutPermissionOverride([&conf] {
      Settings muted;
      muted.Muted = true;
      std::string why;
      return SaveSettingsFile(conf.string(), muted, why) ? std::string("kept") : why;
    });
    // Write permission is given back before the checks, since the next round has to remove the
    // file and the scratch folder has to be deleted at the end.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(reason.rfind("cannot write " + conf.string() + ": ", 0), 0u) << reason;
    // The expected words come from strerror, so the check doesn't depend on how the system phrases
    // them.
    EXPECT_NE(reason.find(std::strerror(EACCES)), std::string::npos) << reason;
    if (withFile) EXPECT_EQ(Text(conf), text);
    else EXPECT_FALSE(fs::exists(conf));
  }
}

// At the start, a file that cannot be read is named on one line and the defaults hold; it is
// then left as it is.
TEST(SettingsFile, OneThatCannotBeReadIsNamedAndTheDefaultsHold) {
  ScratchFolder scratch;
  const fs::path conf = scratch.Path() / "rovuruva.conf";
  // The first line, volume = 30 with its line end, is 12 bytes. Adding 4194304 - 12 bytes makes
  // exactly 4194304, which is still read; adding 4194304 - 11 makes 4194305, which is refused.
  const struct {
    const char* What;
    std::function<void()> Make;
    Settings Read;
    bool Unreadable;
    const char* Said;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(conf); }, Settings{}, true, "it is a folder, not a file"},
      {"one byte over the limit", [&] { std::ofstream(conf) << "volume = 30\n" << std::string((4 << 20) - 11, '#'); },
       Settings{}, true, "it is 4194305 bytes"},
      {"exactly at the limit", [&] { std::ofstream(conf) << "volume = 30\n" << std::string((4 << 20) - 12, '#'); },
       [] { Settings s; s.Volume = 30; return s; }(), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The path may hold a folder or a file from the case before, and remove_all takes either, or
    // nothing at all.
    fs::remove_all(conf);
    c.Make();
    std::string fault;
    bool unreadable = false;
    // The oversized file begins with a good volume line, yet no setting comes from it: an
    // unreadable file is refused whole and not read up to the limit. The flag is separate from the
    // fault text because damaged lines in a file that was read fill that text too.
    EXPECT_EQ(LoadSettingsFile(conf.string(), fault, unreadable), c.Read);
    EXPECT_EQ(unreadable, c.Unreadable);
    if (c.Unreadable) {
      EXPECT_EQ(fault.rfind(conf.string() + ": ", 0), 0u) << fault;
      EXPECT_NE(fault.find(c.Said), std::string::npos) << fault;
      EXPECT_NE(fault.find("the defaults are used and the file is left as it is"), std::string::npos) << fault;
    } else {
      EXPECT_EQ(fault, "");
    }
  }
}

}  // namespace
