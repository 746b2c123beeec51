// The one table of options, kept settings and viewer's keys, held to what the programs do:
// each row is taken by the programs it names and refused by the other in the one wording, the
// rows both take mean the same in both, each --help lists exactly its rows and the keys, the
// keys' rows are the actions the window and the page turn keys into, and a kept setting's key
// is spelled in the table alone.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/options/option_table.h"
#include "host/common/files/run_file.h"
#include "host/common/watching/viewer_keys.h"
#include "host/headless/capture_options.h"
#include "host/web/page_calls.h"
#include "host/sdl/window_options.h"
#include "tests/music_fixtures.h"
#include "tests/tool_process.h"

namespace {

namespace fs = std::filesystem;

// A value each row takes (none for a flag); a row without one fails the first test.
const std::map<OptionId, std::string>& Samples() {
  static const std::map<OptionId, std::string> samples = {
      {OptionId::Card, "gus"},        {OptionId::Volume, "50"},        {OptionId::Mute, ""},
      {OptionId::Scaler, "crt"},      {OptionId::Window, "640x480"},   {OptionId::Fullscreen, ""},
      {OptionId::Present, "paced"},   {OptionId::FullscreenMode, "native"},
      {OptionId::Seed, "7"},          {OptionId::StartPage, "3"},      {OptionId::Renderer, "software"},
      {OptionId::SaveRun, "run.txt"}, {OptionId::NoConfig, ""},        {OptionId::Run, ""},  // a file: see below
      {OptionId::Until, "end"},       {OptionId::Press, "esc@100"},    {OptionId::StopAfter, "100"},
      {OptionId::Trace, "t.jsonl"},   {OptionId::Shot, "10:s.png"},    {OptionId::Text, "t.bin"},
      {OptionId::Wav, "w.wav"},       {OptionId::Video, "v.mkv"},      {OptionId::Subtitles, "s.srt"},
      {OptionId::Hold, "2"},          {OptionId::Lossless, ""},        {OptionId::Size, "640x480"},
      {OptionId::Frame, "16:9"},      {OptionId::Fps, "30"},           {OptionId::Blend, ""},
      {OptionId::From, "100"},        {OptionId::To, "200"},           {OptionId::Quiet, ""},
      {OptionId::Osd, ""},            {OptionId::Chapters, "c.txt"},  {OptionId::Thumbnail, "t.png"},  {OptionId::ThumbnailAt, "600"},
      {OptionId::Loudness, "-14"},    {OptionId::Preset, "upload"},
  };
  return samples;
}

class OptionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    RunRecord record;
    record.Seed = 9;
    record.Card = CardChoice::Blaster;
    runFile_ = scratch_.Path() + "/saved.txt";
    std::ofstream(runFile_) << WriteRunFile(record);
  }

  // The row's option with its sample value, as a user types it.
  std::vector<std::string> Arguments(const OptionRow& row) const {
    std::vector<std::string> arguments = {row.Name};
    if (row.Kind == OptionKind::Flag) return arguments;
    arguments.push_back(row.Id == OptionId::Run ? runFile_ : Samples().at(row.Id));
    // A moment for a picture goes with the picture.
    if (row.Id == OptionId::ThumbnailAt) arguments.insert(arguments.end(), {"--thumbnail", "t.png"});
    return arguments;
  }

  music_fixtures::ScratchFolder scratch_;
  std::string runFile_;
};

std::string WindowRefusal(const std::vector<std::string>& arguments) {
  WindowOptions options;
  std::string error;
  ParseWindowOptions(arguments, options, error);
  return error;
}

// The capture tool's refusal, the row's option given with a video (which most of its options
// go with) at a rate a blend takes.
std::string CaptureRefusal(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--video", "v.mkv", "--fps", "30"});
  return ReadCaptureCommandLine(arguments).Error;
}

TEST_F(OptionTable, EveryRowIsTakenByItsProgramsAndRefusedByTheOtherInOneWording) {
  for (const OptionRow& row : OptionRows()) {
    SCOPED_TRACE(row.Name);
    ASSERT_TRUE(Samples().count(row.Id)) << "no sample value for the row";
    const std::vector<std::string> arguments = Arguments(row);
    const std::string unknown = "unknown option " + row.Name + " (see --help)";
    const std::string window = WindowRefusal(arguments), capture = CaptureRefusal(arguments);
    EXPECT_EQ(window, TakenBy(row.Programs, OptionProgram::Window) ? "" : unknown);
    EXPECT_EQ(capture, TakenBy(row.Programs, OptionProgram::Capture) ? "" : unknown);
    // A valued row's wrong value is refused in the row's own words, by each program taking it.
    if (row.Kind == OptionKind::Valued && !row.Takes.empty() && row.Id != OptionId::Run &&
        row.Takes.find("file name") == std::string::npos) {
      const std::string refusal = row.Name + " takes " + row.Takes + ", not '@@'";
      if (TakenBy(row.Programs, OptionProgram::Window)) {
        EXPECT_EQ(WindowRefusal({row.Name, "@@"}), refusal);
      }
      if (TakenBy(row.Programs, OptionProgram::Capture)) {
        EXPECT_EQ(CaptureRefusal({row.Name, "@@"}), refusal);
      }
    }
  }
}

TEST_F(OptionTable, TheRowsBothProgramsTakeMeanTheSameInBoth) {
  const std::vector<std::string> arguments = {"--card", "gus", "--scaler", "crt-mask", "--seed", "4242"};
  WindowOptions window;
  std::string error;
  ASSERT_TRUE(ParseWindowOptions(arguments, window, error)) << error;
  std::vector<std::string> withVideo = arguments;
  withVideo.insert(withVideo.end(), {"--video", "v.mkv"});
  const CommandLine capture = ReadCaptureCommandLine(withVideo);
  ASSERT_EQ(capture.Error, "");
  EXPECT_EQ(window.Card, CardChoice::Ultrasound);
  EXPECT_EQ(capture.Options.Card, CardChoice::Ultrasound);
  EXPECT_EQ(window.Scaler, Scaling::CrtMask);
  EXPECT_EQ(capture.Options.Video.Scaler, Scaling::CrtMask);
  EXPECT_TRUE(window.Seeded && capture.Options.Seeded);
  EXPECT_EQ(window.Seed, 4242u);
  EXPECT_EQ(capture.Options.Seed, 4242u);
  // Both shared rows are in both tables.
  for (const char* name : {"--card", "--scaler", "--seed"}) {
    bool found = false;
    for (const OptionRow& row : OptionRows()) found = found || (row.Name == name && row.Programs == OptionProgram::Both);
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(OptionTable, ARunFilesCardIsTheRunsAndACardBesideItIsRefused) {
  const CommandLine alone = ReadCaptureCommandLine({"--run", runFile_});
  ASSERT_EQ(alone.Error, "");
  EXPECT_EQ(alone.Options.Replay.Card, CardChoice::Blaster);
  EXPECT_EQ(ReadCaptureCommandLine({"--run", runFile_, "--card", "gus"}).Error,
            "--card and --run both give the sound card: the run file's is the run's");
}

// The options a --help text lists: each line's option names where an option's line starts.
std::set<std::string> ListedOptions(const std::string& help) {
  std::set<std::string> listed;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line.substr(2));
    for (std::string word; words >> word;) {
      if (word.back() == ',') word.pop_back();
      if (word.rfind("--", 0) == 0) listed.insert(word);
      else if (word != "-h") break;
    }
  }
  return listed;
}

std::set<std::string> RowsOf(OptionProgram program) {
  std::set<std::string> names = {"--help", "--version"};
  for (const OptionRow& row : OptionRows())
    if (TakenBy(row.Programs, program)) names.insert(row.Name);
  return names;
}

TEST(OptionHelp, EachProgramsHelpListsExactlyItsRowsAndTheWindowsTheKeys) {
  const std::string window = WindowUsage();
  EXPECT_EQ(ListedOptions(window), RowsOf(OptionProgram::Window));
  EXPECT_EQ(ListedOptions(CaptureUsage()), RowsOf(OptionProgram::Capture));
  // Between the keys' heading and the next paragraph: one line a key row, label first.
  const size_t keys = window.find("Keys (");
  ASSERT_NE(keys, std::string::npos);
  std::istringstream lines(window.substr(window.find('\n', keys) + 1));
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;) listed.push_back(line.substr(2));
  const auto rows = ViewerKeyRows();
  ASSERT_EQ(listed.size(), rows.size());
  const std::vector<std::string> overlay = ViewerKeyLines(16);
  ASSERT_EQ(overlay.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Label);
    EXPECT_EQ(listed[i].rfind(std::string(rows[i].Label) + " ", 0), 0u) << listed[i];
    EXPECT_NE(listed[i].find(rows[i].What), std::string::npos) << listed[i];
    EXPECT_EQ(overlay[i].rfind(std::string(rows[i].Label) + " ", 0), 0u) << overlay[i];
    EXPECT_EQ(overlay[i].substr(overlay[i].size() - std::string(rows[i].What).size()), rows[i].What);
  }
}

TEST(ViewerKeys, EachViewerRowIsItsActionAndTheOtherRowsNone) {
  std::set<ViewerAction> seen;
  for (const ViewerKey& key : ViewerKeyRows()) {
    SCOPED_TRACE(key.Label);
    EXPECT_EQ(key.Owner == KeyOwner::Viewer, key.Action != ViewerAction::None);
    if (key.Action != ViewerAction::None) {
      EXPECT_TRUE(seen.insert(key.Action).second) << "an action in two rows";
    }
    int codes = 0;
    for (const ViewerKeyCode& code : key.Codes) {
      if (code.Scan == 0) continue;
      ++codes;
      EXPECT_EQ(ViewerActionForKey(code.Scan, true), key.Action) << std::hex << code.Scan;
      EXPECT_EQ(ViewerActionForKey(code.Scan, false), code.PlainOnly ? ViewerAction::None : key.Action)
          << std::hex << code.Scan;
    }
    EXPECT_GT(codes, 0);
  }
  // Every action has its row and its one name.
  std::set<std::string> names;
  for (const ViewerActionName& name : ViewerActionNames()) {
    EXPECT_TRUE(names.insert(name.Name).second) << name.Name;
    EXPECT_TRUE(seen.count(name.Action)) << name.Name << " has no key";
  }
  EXPECT_EQ(names.size(), seen.size());
}

// The source files of the programs' side, as paths relative to the source folder.
std::vector<std::string> ProgramSources() {
  std::vector<std::string> files;
  const fs::path root = ROVURUVA_SOURCE_DIR;
  for (const char* folder : {"host", "app"})
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
        files.push_back(fs::relative(entry.path(), root).generic_string());
    }
  return files;
}

// A file's text without its // comments (a comment may name a key; only code spells one).
std::string CodeOf(const std::string& path) {
  std::ifstream in(std::string(ROVURUVA_SOURCE_DIR) + "/" + path);
  std::string code;
  for (std::string line; std::getline(in, line);) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
      if (!quoted && line.compare(i, 2, "//") == 0) {
        line.resize(i);
        break;
      }
    }
    code += line + "\n";
  }
  return code;
}

TEST(SettingKeys, AreSpelledInTheTableAlone) {
  // Words the same as a key that mean something else where they stand.
  const std::set<std::pair<std::string, std::string>> otherMeanings = {
      {"host/common/files/run_file.cpp", "\"card\""},              // the run file's own line, "card gus"
      {"host/sdl/graphics_device_posix.cpp", "\"card\""},    // /dev/dri/card0, a graphics card
  };
  const std::vector<std::string> files = ProgramSources();
  ASSERT_GT(files.size(), 50u);
  const std::vector<const OptionRow*> kept = SettingRows();
  ASSERT_EQ(kept.size(), 8u);  // card, volume, mute, scaler, window, fullscreen, osd, present
  for (const std::string& file : files) {
    const std::string code = CodeOf(file);
    for (const OptionRow* row : kept)
      for (const std::string& spelled : {"\"" + row->Key + "\"", "\"" + row->Name + "\""}) {
        if (file == "host/common/options/option_table.cpp") {
          EXPECT_NE(code.find(spelled), std::string::npos) << spelled << " is not in the table";
          continue;
        }
        if (otherMeanings.count({file, spelled})) continue;
        EXPECT_EQ(code.find(spelled), std::string::npos) << file << " spells " << spelled;
      }
  }
}

// `rovuruva-capture --card gus` end to end: with neither variable in the environment the run
// has the Ultrasound's sound (16-bit stereo), and --card sb the Sound Blaster's (8-bit mono).
TEST(CaptureCard, TheCommandLinesCardIsTheRunsSoundCard) {
  music_fixtures::ScratchFolder scratch;
  ASSERT_FALSE(scratch.Path().empty());
  fs::create_directory(scratch.Path() + "/tmp");
  const struct {
    const char* Card;
    uint16_t Channels, Bits;
  } cases[] = {{"gus", 2, 16}, {"sb", 1, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Card);
    const std::string wav = scratch.Path() + "/" + c.Card + ".wav";
    ToolCall call;
    call.Arguments = {"--card", c.Card, "--stop-after", "700", "--wav", wav, "--quiet"};
    call.Folder = ROVURUVA_RUN_DIR;
    call.Scratch = scratch.Path();
    call.Environment = {{"TMPDIR", scratch.Path() + "/tmp"}, {"ULTRASND", ""}, {"BLASTER", ""}};
    const ToolResult run = RunTool(std::string(ROVURUVA_RUN_DIR) + "/rovuruva-capture", call);
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<uint8_t> bytes = music_fixtures::ReadBytes(wav);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[22] | bytes[23] << 8, c.Channels);
    EXPECT_EQ(bytes[34] | bytes[35] << 8, c.Bits);
  }
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The labels a manual page's KEYS section lists: each item's line after ".TP", the keys bold
// and the commas between them plain, as roff writes them.
std::vector<std::string> ManualKeyLabels(const std::string& page) {
  const size_t keys = page.find("\n.SH KEYS\n"), next = page.find("\n.SH ", keys + 1);
  std::vector<std::string> labels;
  if (keys == std::string::npos) return labels;
  std::istringstream lines(page.substr(keys, next - keys));
  bool item = false;
  for (std::string line; std::getline(lines, line);) {
    if (item) {
      std::string label;
      // "\-" is a minus sign, "\&" nothing (it keeps a leading "." from being a request).
      for (size_t i = line.find(' ') + 1; i < line.size(); ++i)
        if (line[i] == '\\') i += line.compare(i, 2, "\\&") == 0 ? 1 : 0;
        else if (line[i] != '"') label += line[i];
      for (size_t at; (at = label.find(" ,  ")) != std::string::npos;) label.replace(at, 4, ", ");
      labels.push_back(label);
    }
    item = line == ".TP";
  }
  return labels;
}

// The generated pages (the build's manual page, the Windows archive's README) hold every key
// row and, the README, every option row of both programs.
TEST(GeneratedLists, TheManualPageAndTheReadmeListTheTablesKeysAndOptions) {
  const std::string page = Slurp(std::string(ROVURUVA_BUILD_DIR) + "/packaging/rovuruva.6");
  std::vector<std::string> rows;
  for (const ViewerKey& key : ViewerKeyRows()) rows.push_back(key.Label);
  EXPECT_EQ(ManualKeyLabels(page), rows);
  const std::string readme = Slurp(std::string(ROVURUVA_BUILD_DIR) + "/packaging/windows-README.txt");
  ASSERT_FALSE(readme.empty());
  for (const ViewerKey& key : ViewerKeyRows())
    EXPECT_NE(readme.find("\n  " + std::string(key.Label) + "  "), std::string::npos) << key.Label;
  for (const OptionRow& row : OptionRows()) {
    const std::string entry = "\n  " + row.Name + (row.Shown.empty() ? "" : " " + row.Shown);
    size_t count = 0;  // the whole name: --fullscreen is not --fullscreen-mode
    for (size_t at = readme.find(entry); at != std::string::npos; at = readme.find(entry, at + 1))
      if (at + entry.size() < readme.size() && (readme[at + entry.size()] == ' ' || readme[at + entry.size()] == '\n'))
        ++count;
    EXPECT_EQ(count, row.Programs == OptionProgram::Both ? 2u : 1u) << row.Name;
  }
}

// The page's table as the tool writes it: each action's number as the program has it, and the
// words the page offers.
TEST(GeneratedLists, ThePagesTableGivesTheProgramsActionsAndWords) {
  music_fixtures::ScratchFolder scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const std::string js = scratch.Path() + "/rovuruva-table.js";
  ToolCall call;
  call.Arguments = {"page", js};
  call.Folder = scratch.Path();
  call.Scratch = scratch.Path();
  const ToolResult run = RunTool(std::string(ROVURUVA_BUILD_DIR) + "/tools/option_docs/option_docs", call);
  ASSERT_TRUE(run.Exited);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string text = Slurp(js);
  const size_t actions = text.find("actions: Object.freeze({");
  ASSERT_NE(actions, std::string::npos) << text;
  const std::string list = text.substr(actions, text.find('}', actions) - actions);
  for (const ViewerActionName& name : ViewerActionNames())
    EXPECT_NE(list.find(std::string(name.Name) + ": " + std::to_string(static_cast<int>(name.Action)) + ""),
              std::string::npos) << name.Name;
  EXPECT_NE(text.find("cards: Object.freeze(['gus', 'sb', 'none'])"), std::string::npos) << text;
  EXPECT_NE(text.find("scalers: Object.freeze(['sharp', 'crt', 'crt-mask'])"), std::string::npos) << text;
}

// The list the link exports is the program's own: every function app/web_main.cpp keeps
// alive for the page, and no other.
TEST(GeneratedLists, ThePagesCallsAreTheProgramsKeptFunctions) {
  const std::string source = Slurp(std::string(ROVURUVA_SOURCE_DIR) + "/app/web_main.cpp");
  std::set<std::string> kept;
  const std::string mark = "EMSCRIPTEN_KEEPALIVE ";
  for (size_t at = source.find(mark); at != std::string::npos; at = source.find(mark, at + 1)) {
    const size_t open = source.find('(', at);
    size_t start = open;
    while (start > at && (std::isalnum(static_cast<unsigned char>(source[start - 1])) || source[start - 1] == '_'))
      --start;
    kept.insert(source.substr(start, open - start));
  }
  ASSERT_GT(kept.size(), 10u);
  const std::set<std::string> listed(std::begin(PageCalls), std::end(PageCalls));
  EXPECT_EQ(listed.size(), std::size(PageCalls));
  EXPECT_EQ(listed, kept);
}

}  // namespace
