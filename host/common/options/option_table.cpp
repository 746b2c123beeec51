/*
 * Builds one table of option rows on first use and derives everything else from it: lookups by id
 * or settings key, the list the command-line walk matches against, and the text of --help. The
 * rows never change afterwards, so the functions hand out references and pointers into the table
 * instead of copies. Its order is the order of the help text and of the settings, so moving a row
 * moves it there too. Choice words come from the functions that own them, which keeps help and
 * refusals in step.
 */
#include "host/common/options/option_table.h"

#include <sstream>

#include "host/common/options/card_choice.h"
#include "host/common/options/option_text.h"
#include "host/common/options/window_size.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/common/watching/presentation.h"

namespace {

// Window here is the program; OptionId::Window is the row for the window's size. The two meet in
// that row, where only the qualified name means the option.
constexpr OptionProgram Window = OptionProgram::Window, Capture = OptionProgram::Capture, Both = OptionProgram::Both;
constexpr OptionKind Flag = OptionKind::Flag, Valued = OptionKind::Valued;

// "a, b or c" as --help shows a choice: "a|b|c".
// (Built anew rather than replaced in place: gcc 12 at -O3 warns, -Wrestrict, of the latter.)
std::string ChoiceShown(const std::string& words) {
  std::string shown;
  // Each pass either skips a whole separator or copies one character, so the loop always moves on.
  // "gus, sb or none" becomes "gus|sb|none". Near the end compare sees fewer characters than the
  // separator has and simply does not match, so no length check is needed.
  for (size_t at = 0; at < words.size();) {
    const size_t skip = words.compare(at, 2, ", ") == 0 ? 2 : words.compare(at, 4, " or ") == 0 ? 4 : 0;
    if (skip != 0) {
      shown += '|';
      at += skip;
    } else {
      shown += words[at++];
    }
  }
  return shown;
}

std::vector<OptionRow> MakeRows() {
  // Each list is used twice in its row: as it stands for refusals, and through ChoiceShown for
  // --help.
  const std::string cards = CardChoiceWords(), scalers = ScalingWords(), presents = PresentModeWords();
  // Rows are filled by position, in the order of OptionRow's fields: id, name, settings key, kind,
  // refusal words, shown value, default, help, programs, page words. Several neighbours are plain
  // strings, so two swapped ones still compile. An empty key keeps a row out of the settings. A
  // valued row with empty refusal words (--renderer, --fullscreen-mode, --until, --frame,
  // --preset) relies on ProgramOptions being given words for it; otherwise a refusal ends with
  // nothing after "needs a value: ".
  return {
      // The window's, those the settings file keeps first.
      {OptionId::Card, "--card", "card", Valued, cards, ChoiceShown(cards), "",
       "the sound card, whatever the environment says (gus: the Ultrasound, sb: the Sound Blaster)",
       Both, {"gus", "sb", "none"}},
      {OptionId::Volume, "--volume", "volume", Valued, "0 to 100", "0-100", "100", "the sound's volume in per cent",
       Window, {}},
      {OptionId::Mute, "--mute", "mute", Flag, "", "", "", "start with the sound off", Window, {}},
      {OptionId::Scaler, "--scaler", "scaler", Valued, scalers, ChoiceShown(scalers), ScalingName(Scaling::Sharp),
       "how the picture fills the window, the video's frame or the thumbnail. sharp: "
       "whole-number enlargement, the rest smoothed, filling 4:3; integer: whole multiples only, black borders; "
       "nearest: plain nearest neighbour at 4:3; crt: a VGA monitor's 400 scan lines once the picture is 1200 "
       "pixels high or more (sharp below); crt-mask: the same behind an aperture grille",
       Both, {"sharp", "crt", "crt-mask"}},
      {OptionId::Window, "--window", "window", Valued, WindowSizeWords, "WxH",
       WindowSizeText(DefaultWindowWidth, DefaultWindowHeight), "the window's size, 320x240 to 7680x5760", Window,
       {}},
      {OptionId::Fullscreen, "--fullscreen", "fullscreen", Flag, "", "", "", "start in full screen", Window, {}},
      {OptionId::Osd, "--no-osd", "osd", Flag, "", "", "",
       "no on-screen display: no messages over the picture, no seek bar (the title still tells); the settings "
       "file's osd = off does the same",
       Window, {}},
      {OptionId::Present, "--present", "present", Valued, presents, ChoiceShown(presents),
       PresentModeName(PresentMode::Auto),
       "how the display's refreshes show the machine's 70.086 frames a second. exact: each frame at its own time, "
       "vsync off (for a display at 70 Hz or a multiple, or of variable refresh); paced: vsync on, each refresh "
       "shows the last frame finished by its moment, the drops spread evenly; blend: vsync on, each refresh mixes "
       "the frames that fall into it; auto: exact on a display within 0.5 % of 70.086 Hz or a multiple, else "
       "paced. The sound keeps the machine's time in every mode",
       Window, {"auto", "exact", "paced", "blend"}},
      // The command line's alone.
      {OptionId::Seed, "--seed", "", Valued, Uint32Words, "N", "",
       "seed the random generator with N (the dot swarm's paths)", Both, {}},
      {OptionId::StartPage, "--start-page", "", Valued, "a page from 1 to 30", "N", "", "start at page N (1 to 30)",
       Window, {}},
      {OptionId::Renderer, "--renderer", "", Valued, "", "auto|software|accelerated", "auto",
       "how the window draws: software is the plain path (the CPU draws, only changed rows go to the display); "
       "accelerated a graphics card's renderer, even one drawing on the CPU; auto the card's only when it is a "
       "real one. ROVURUVA_REPORT=1 prints what was chosen and why",
       Window, {}},
      {OptionId::SaveRun, "--save-run", "", Valued, "a file name", "FILE", "",
       "when the window ends (Esc, closed, a signal) write the run it showed to FILE (seed, card, every key at "
       "its retrace), for rovuruva-capture to record exactly (F2 saves one any time)",
       Window, {}},
      {OptionId::FullscreenMode, "--fullscreen-mode", "", Valued, "", "desktop|native", "desktop",
       "the display's mode in full screen. desktop: the desktop's, the window filling it; native: a mode "
       "refreshing at 70 Hz (720x400, 640x400 and the like) when the display lists one, else the desktop's",
       Window, {}},
      {OptionId::NoConfig, "--no-config", "", Flag, "", "", "", "neither read nor write the settings file", Window,
       {}},
      {OptionId::Run, "--run", "", Valued, "a run file", "FILE", "",
       "the run the file holds (the window saves one with F2): its seed, its sound card and every key at "
       "its retrace; the window shows it (seek, pause and keys go on from there), the capture records it",
       Both, {}},
      // The capture tool's.
      {OptionId::Until, "--until", "", Valued, "", "end|never", "end",
       "what ends a run nothing else ends. end: the whole presentation, Esc pressed once the last page's swarm "
       "has come to rest; never: no Esc of its "
       "own, the last page stays until --press or --stop-after ends the run (which --video, --wav, --trace, "
       "--text, --subtitles and --shot need)",
       Capture, {}},
      {OptionId::Press, "--press", "", Valued,
       "KEY@N (KEY esc, space, enter or a letter; N a retrace up to 4294967295)",
       "KEY@N", "",
       "deliver KEY (esc, space, enter or a letter, in any case) right after the N-th retrace (0: before the "
       "first); released 4 retraces later",
       Capture, {}},
      {OptionId::StopAfter, "--stop-after", "", Valued, "a number of retraces from 1 to 4294967295", "N", "",
       "end the run after N retraces, with exit code 0", Capture, {}},
      {OptionId::Trace, "--trace", "", Valued, "a file name", "FILE", "",
       "write the presentation's events as JSON lines", Capture, {}},
      {OptionId::Shot, "--shot", "", Valued, "N:FILE.png or end:FILE.png", "N:FILE", "",
       "write the picture shown when the N-th retrace wait returns (PNG); end:FILE the one left on the screen "
       "when the program has ended; without --video, --size and --scaler give it as a window shows it",
       Capture, {}},
      {OptionId::Text, "--text", "", Valued, "a file name", "FILE", "",
       "write the final text screen as 4,000 raw bytes", Capture, {}},
      {OptionId::Wav, "--wav", "", Valued, "a file name", "FILE", "",
       "write the music as the chosen driver plays it, in step with the picture (WAV in the card's own format; "
       "needs a sound card: --card, ULTRASND or BLASTER)",
       Capture, {}},
      {OptionId::Video, "--video", "", Valued, "a file name", "FILE", "",
       "record the whole run, picture and sound, through ffmpeg, one frame per retrace (25,175,000/359,200 a "
       "second); the extension chooses: .mp4 and .mov H.264 and AAC, .mkv H.264 and FLAC, .webm AV1 and Opus; "
       ".gif, .webp, .apng an animated picture, no sound (640x480, 50/s)",
       Capture, {}},
      {OptionId::Subtitles, "--subtitles", "", Valued, "a file name ending in .srt or .vtt", "FILE", "",
       "write the pages and the credits as timed text (.srt or .vtt), each cue at most three lines, while its "
       "text is legible; with --video the video gets them as a track that is off until turned on",
       Capture, {}},
      {OptionId::Hold, "--hold", "", Valued, "seconds from 0 to 3600, such as 5 or 2.5", "SECONDS", "5",
       "with --video: keep the final screen (the credits) on for this long after the end, silent (0 for none; "
       "up to 3600)",
       Capture, {}},
      {OptionId::Lossless, "--lossless", "", Flag, "", "", "",
       "with --video FILE.mkv: lossless H.264 and FLAC, exact to the pixel", Capture, {}},
      {OptionId::Size, "--size", "", Valued,
       "a 4:3 size with even sides from 320x240 to 7680x5760, such as 1280x960, or 1080p, 1440p or 2160p", "WxH",
       "1280x960",
       "with --video or --shot: the 4:3 picture's size, 320x240 to 7680x5760; or 1080p, 1440p, 2160p: the "
       "frame's height "
       "(1440x1080 and so on, 1920x1080 and so on with --frame 16:9)",
       Capture, {}},
      {OptionId::Frame, "--frame", "", Valued, "", "4:3|16:9", "4:3",
       "with --video: the frame's shape; 16:9 puts the 4:3 picture between black bars (16:9 alone is 1080p)",
       Capture, {}},
      {OptionId::Fps, "--fps", "", Valued, "70.086, 60, 50 or 30", "RATE", "70.086",
       "with --video: 70.086 (the machine's own), 60, 50 or 30 frames a second; each frame shows what a screen "
       "refreshing at that rate would show then: the last frame the machine had finished",
       Capture, {}},
      {OptionId::Blend, "--blend", "", Flag, "", "", "",
       "with --fps: each frame mixes the machine's frames that fall in it", Capture, {}},
      {OptionId::From, "--from", "", Valued, "a retrace (such as 600) or a time as m:ss.cc (such as 0:08.50)", "T",
       "", "with --video: record only from T, with its sound; T is a retrace (the frame that shows it) or a time "
       "m:ss.cc into the run",
       Capture, {}},
      {OptionId::To, "--to", "", Valued, "a retrace (such as 600) or a time as m:ss.cc (such as 0:08.50)", "T", "",
       "with --video: record only up to T, as --from reads it", Capture, {}},
      {OptionId::Chapters, "--chapters", "", Valued, "a file name", "FILE", "",
       "with --video: write its chapters as a video site's description takes them, one \"m:ss Title\" a line, "
       "the first at 0:00, each at least 10 s (short pages merged); the video itself always has a chapter at the "
       "opening, each page's start, the closing and the credits",
       Capture, {}},
      {OptionId::Thumbnail, "--thumbnail", "", Valued, "a file name ending in .png or .jpg", "FILE", "",
       "write one picture (.png or .jpg), 1280x720, the 4:3 picture between black bars, of the moment "
       "--thumbnail-at names",
       Capture, {}},
      {OptionId::ThumbnailAt, "--thumbnail-at", "", Valued, "a retrace or a time as m:ss.cc", "T",
       "the first swarm at rest", "with --thumbnail: its moment, a retrace or a time m:ss.cc into the run",
       Capture, {}},
      {OptionId::Loudness, "--loudness", "", Valued, "a loudness in LUFS from -70 to 0, such as -14", "LUFS", "",
       "with --video: one gain for the whole sound track (no compression), so that it reads LUFS (such as -14), "
       "lowered to keep the true peak at or below -1 dBTP; every video and WAV file has its loudness printed",
       Capture, {}},
      {OptionId::Preset, "--preset", "", Valued, "", "NAME", "",
       "with --video: the options for a job, taken before those given (which win); the presets are listed below",
       Capture, {}},
      {OptionId::Quiet, "--quiet", "", Flag, "", "", "", "no progress lines", Capture, {}},
  };
}

// `text` wrapped into lines of at most `width` columns, the first after `first`, the rest
// after `indent`.
std::string Wrapped(const std::string& first, const std::string& text, size_t indent, size_t width) {
  // `out` collects finished lines, `line` is the one being filled, and `filled` is its length in
  // bytes, so a character of several bytes counts as several columns.
  std::string out, line = first;
  // The head shares a line with the text only if at least one blank is left before the indent.
  // With indent 24, "  --volume 0-100" (16 characters) stays; "  --fullscreen-mode desktop|native"
  // (34) gets a line of its own. The longest head that stays has 23.
  if (line.size() + 1 > indent) {
    out += line + "\n";
    line.clear();
  }
  // The line is now shorter than `indent` or empty, so this only pads with blanks and never cuts
  // the head.
  line.resize(indent, ' ');
  size_t filled = indent;
  // Reading word by word drops the spacing of the text: runs of blanks or line breaks come out as
  // one blank.
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // The 1 is the blank before the word. At width 92 with 88 columns filled, a word of 3 still
    // fits (92) and one of 4 wraps (93). The first test lets a word too long for any line stand on
    // its own and run over the width, where otherwise a blank line would come before it.
    if (filled > indent && filled + 1 + word.size() > width) {
      out += line + "\n";
      line.assign(indent, ' ');
      filled = indent;
    }
    // No blank goes before the first word of a line, which would push it past the indent. The
    // comma keeps both steps under the one condition; split into two statements without braces,
    // `filled` would grow for every word.
    if (filled > indent) line += ' ', ++filled;
    line += word;
    filled += word.size();
  }
  // The last line is still unwritten here, so it is added in every case. With an empty text that
  // is the padded head alone.
  return out + line + "\n";
}

}  // namespace

std::span<const OptionRow> OptionRows() {
  // Built at the first call and kept until the program ends; the language makes that first call
  // run once even when threads meet in it. Row pointers and the c_str() pointers in ProgramOptions
  // depend on this vector never being changed or rebuilt.
  static const std::vector<OptionRow> rows = MakeRows();
  return rows;
}

// Searches by id because the enum's order is not the table's: FullscreenMode has the value 8,
// while the row at index 8 is Seed. Using the id as an index would return the wrong row.
const OptionRow& OptionRowOf(OptionId id) {
  for (const OptionRow& row : OptionRows())
    if (row.Id == id) return row;
  return OptionRows().front();  // every id has its row (the table's test reads them all)
}

// Rows outside the settings all hold an empty key, so without the first test an empty `key` would
// find the --seed row. The match is exact, case included. Mind the "osd" key: its row is the flag
// --no-osd, so the setting and the option have opposite senses, and osd = off is what the flag
// asks for.
const OptionRow* SettingRow(const std::string& key) {
  for (const OptionRow& row : OptionRows())
    if (!row.Key.empty() && row.Key == key) return &row;
  return nullptr;
}

// The pointers lead into the shared table and stay valid. The order is the table's own, so a new
// setting is placed by where its row stands, not by its place in the enum.
std::vector<const OptionRow*> SettingRows() {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : OptionRows())
    if (!row.Key.empty()) rows.push_back(&row);
  return rows;
}

std::vector<KnownOption> ProgramOptions(OptionProgram program,
                                        std::initializer_list<std::pair<OptionId, std::string>> ownWords) {
  std::vector<KnownOption> options;
  // The row must be taken by reference: KnownOption keeps only a pointer to the name, and a copy
  // made for the loop would leave it dangling after each pass.
  for (const OptionRow& row : OptionRows()) {
    // Programs are compared as bits: Both (3) & Window (1) is 1, so the row is taken; Capture (2)
    // & Window (1) is 0, so it is passed over.
    if (!TakenBy(row.Programs, program)) continue;
    // The id travels as a plain int, since KnownOption knows nothing of this table; a program
    // turns it back into an OptionId to dispatch on it.
    KnownOption option{row.Name.c_str(), row.Kind, row.Takes, static_cast<int>(row.Id)};
    // Words given by the program replace the row's, even where the row has some. If an id is
    // listed twice the last one wins, and an id the program does not take has no effect.
    for (const auto& [id, words] : ownWords)
      if (id == row.Id) option.Takes = words;
    options.push_back(option);
  }
  return options;
}

// The volume row gives "the sound's volume in per cent (default 100)". A row with no default, such
// as --card, gives its help unchanged.
std::string HelpOf(const OptionRow& row) {
  return row.Default.empty() ? row.Help : row.Help + " (default " + row.Default + ")";
}

std::string OptionHelp(OptionProgram program) {
  std::string text;
  // A flag has nothing to show, so its head ends at the name, without a trailing blank. Text
  // starts at column 24 and lines end by 92, which leaves 68 columns for the help itself.
  for (const OptionRow& row : OptionRows())
    if (TakenBy(row.Programs, program))
      text += Wrapped("  " + row.Name + (row.Shown.empty() ? "" : " " + row.Shown), HelpOf(row), 24, 92);
  // These two have no rows, because WalkCommandLine answers them for every program, so their lines
  // are written by hand. They need the same indent and width as the rows above to stay aligned.
  text += Wrapped("  -h, --help", "this text", 24, 92);
  text += Wrapped("  --version", "the version", 24, 92);
  return text;
}
