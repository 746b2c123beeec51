// Every option of both programs and every setting the settings file keeps, each declared once:
// its name, its key in the settings file, flag or valued, the words its value takes, its
// default, its help, the programs that take it and the words the page offers. The command-line
// walk, the settings file's reader and writer, each program's --help and the generated pages
// (the man pages, the Windows README, the page's table) all read these rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/common/options/command_line.h"

// Which option a row is; the programs dispatch on it, never on the option's spelling.
enum class OptionId : uint8_t {
  // Kept in the settings file, in the file's order.
  Card,
  Volume,
  Mute,
  Scaler,
  Window,
  Fullscreen,
  Osd,
  Present,
  // The command line's alone.
  FullscreenMode,
  Seed,
  StartPage,
  Renderer,
  SaveRun,
  Run,
  NoConfig,
  Until,
  Press,
  StopAfter,
  Trace,
  Shot,
  Text,
  Wav,
  Video,
  Subtitles,
  Hold,
  Lossless,
  Size,
  Frame,
  Fps,
  Blend,
  From,
  To,
  Quiet,
  Chapters,
  Thumbnail,
  ThumbnailAt,
  Loudness,
  Preset,
};

// The programs a row belongs to, as bits.
enum class OptionProgram : uint8_t { Window = 1, Capture = 2, Both = 3 };
constexpr bool TakenBy(OptionProgram row, OptionProgram program) {
  return (static_cast<uint8_t>(row) & static_cast<uint8_t>(program)) != 0;
}

struct OptionRow {
  OptionId Id;
  std::string Name;       // "--volume"
  std::string Key;        // the settings file's key ("volume"); "" when the file does not keep it
  OptionKind Kind;
  std::string Takes;      // Valued: what the value is, as refusals say it ("0 to 100"); "" when the
                          // program gives its own words (its renderers, its frame shapes)
  std::string Shown;      // the value as --help shows it ("0-100", "gus|sb|none")
  std::string Default;    // "" when there is none to name
  std::string Help;       // one paragraph; --help and the man pages wrap it
  OptionProgram Programs;
  std::vector<std::string> PageWords;  // the values the page offers, first its default; none: not offered
};

// Every row, the window's first, then those both programs take, then the capture tool's.
std::span<const OptionRow> OptionRows();
const OptionRow& OptionRowOf(OptionId id);
// The row the settings file's `key` is, or nullptr.
const OptionRow* SettingRow(const std::string& key);
// The rows with a key, in the file's order.
std::vector<const OptionRow*> SettingRows();

// The options `program` takes, for WalkCommandLine (KnownOption::Id is the row's OptionId);
// `ownWords` gives the words of rows whose words the program holds.
std::vector<KnownOption> ProgramOptions(OptionProgram program,
                                        std::initializer_list<std::pair<OptionId, std::string>> ownWords = {});

// The options' part of `program`'s --help: each row as "  --name VALUE  help", the help
// wrapped at 92 columns from column 24, then -h, --help and --version.
std::string OptionHelp(OptionProgram program);
// A row's help with its default said, as one paragraph.
std::string HelpOf(const OptionRow& row);
