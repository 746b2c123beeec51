/*
 * Turns the argument list into a CaptureOptions, or into one line that refuses it. Each option
 * first goes through TakeCaptureOption, which parses it alone and notes in a "Given" flag that it
 * was named. CheckTogether then sees them all: it reads the run file, refuses pairs that
 * contradict each other and fills in sizes, rate and hold that depend on more than one option. The
 * flags matter there, since they tell a value the user chose from a default that may still be
 * replaced.
 */
#include "host/headless/capture_options.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/common/options/command_line.h"
#include "host/common/files/input_file.h"
#include "host/common/options/option_table.h"
#include "host/common/watching/time_text.h"
#include "host/headless/animated_picture.h"

namespace {

// What --help says before and after the options (host/common/options/option_table.h).
constexpr const char* UsageHead =
    "usage: rovuruva-capture [options]\n"
    "Runs the intro without a window or sound device, as fast as the CPU allows. ROVURUVA.EXE\n"
    "is looked up in ROVURUVA_DIR, else the current folder, the installed data folder and the\n"
    "program's own folder. With no --press esc@N and no --stop-after the run\n"
    "shows the whole presentation, presses Esc once the last page's swarm has come to rest,\n"
    "and ends with the credits.\n";
constexpr const char* UsageTail =
    "Every file is written under a temporary name and renamed when complete; - as a FILE is\n"
    "standard output. No output may be an input or another output's file. Exit codes: the\n"
    "intro's own (0 after the credits), 1 when an output could not be made, 2 for a wrong\n"
    "command line, 128 + the signal's number after SIGINT, SIGTERM or SIGHUP.\n";

// Both the parser and the help text take their words from this table, so a new rule is added here
// once.
constexpr ChoiceWord<UntilRule> UntilWords[] = {{"end", UntilRule::End}, {"never", UntilRule::Never}};

// One option with its value; "" when it was taken, else the line that refuses it.
std::string TakeCaptureOption(const KnownOption& known, const std::string& value, CaptureOptions& o) {
  const std::string option = known.Name;
  switch (static_cast<OptionId>(known.Id)) {
    case OptionId::Lossless: o.Video.Lossless = true; break;
    case OptionId::Blend: o.Video.Blend = true; break;
    case OptionId::Quiet: o.Progress = false; break;
    case OptionId::Until:
      if (!ParseChoiceWord(value, UntilWords, o.Until)) return ValueRefusal(known, value);
      // EndsByItself needs this: "end" said aloud keeps the tool's own Esc even beside
      // --stop-after, the silent default does not.
      o.UntilGiven = true;
      break;
    case OptionId::Press: {
      ScriptedKey key;
      if (!ParseScriptedKey(value, key)) return ValueRefusal(known, value);
      o.Keys.push_back(key);
      break;
    }
    case OptionId::StopAfter:
      // The range starts at 1 because 0 in StopAfter stands for no limit.
      if (!ParseNumberWithin(value, 1, 0xFFFFFFFFu, o.StopAfter)) return ValueRefusal(known, value);
      break;
    case OptionId::Shot: {
      // Only the first colon splits, so a path may hold more: "1200:C:\a.png" is retrace 1200 and
      // file "C:\a.png". Without a colon both parts stay empty, and the empty file name gets the
      // value refused.
      const size_t colon = value.find(':');
      const std::string when = colon == std::string::npos ? "" : value.substr(0, colon);
      const std::string file = colon == std::string::npos ? "" : value.substr(colon + 1);
      uint32_t retrace = 0;
      if (file.empty() || (when != "end" && !ParseUint32(when, retrace))) return ValueRefusal(known, value);
      // The count test comes first because operator[] alone would add an empty entry for a retrace
      // not yet named.
      const std::string& before = when == "end" ? o.EndShot : o.Shots.count(retrace) ? o.Shots[retrace] : "";
      if (!before.empty())
        return option + " " + when + ": given twice (" + before + " and " + file + "); one file a moment";
      if (when == "end") o.EndShot = file;
      else o.Shots[retrace] = file;
      break;
    }
    case OptionId::Size:
      // A height word sets the height alone; the width follows in CheckTogether. Anything else
      // must be a full WIDTHxHEIGHT.
      o.SizeWord = ParseHeightWord(value, o.Video.Height);
      if (!o.SizeWord && !ParseFrameSize(value, o.Video.Width, o.Video.Height)) return ValueRefusal(known, value);
      o.SizeGiven = true;
      break;
    case OptionId::Fps:
      if (!ParseFrameRate(value, o.Video.Rate)) return ValueRefusal(known, value);
      o.RateGiven = true;
      break;
    case OptionId::From:
    case OptionId::To:
      if (!ParseClipMoment(value, known.Id == static_cast<int>(OptionId::From) ? o.ClipFrom : o.ClipTo))
        return ValueRefusal(known, value);
      break;
    case OptionId::Run: o.RunFile = value; break;
    case OptionId::Frame:
      if (!ParseFrameAspect(value, o.Aspect)) return ValueRefusal(known, value);
      o.AspectGiven = true;
      break;
    case OptionId::Hold: {
      uint64_t centiseconds = 0;
      // 360000 hundredths are 3600 seconds, so an hour is the longest hold.
      if (!ParseTimeText(value, TimeForm::Seconds, centiseconds) || centiseconds > 360000)
        return ValueRefusal(known, value);
      o.Video.HoldFrames = FramesOfCentiseconds(centiseconds);
      o.HoldGiven = true;
      break;
    }
    case OptionId::Scaler:
      if (!ParseScaling(value, o.Video.Scaler)) return ValueRefusal(known, value);
      break;
    case OptionId::Card:
      if (!ParseCardChoice(value, o.Card)) return ValueRefusal(known, value);
      break;
    case OptionId::Seed:
      if (!ParseUint32(value, o.Seed)) return ValueRefusal(known, value);
      o.Seeded = true;
      break;
    case OptionId::Trace: o.Trace = value; break;
    case OptionId::Text: o.Text = value; break;
    case OptionId::Wav: o.Wav = value; break;
    case OptionId::Video: o.Video.Path = value; break;
    case OptionId::Subtitles:
      if (!SubtitleFormatOf(value, o.SubtitlesVtt)) return ValueRefusal(known, value);
      o.Subtitles = value;
      break;
    default: break;  // the table gives the capture tool no other row
  }
  return "";
}

// Whether nothing at all ends the run: no Esc of the tool's own, none pressed or replayed, no
// retrace count.
bool NothingEnds(const CaptureOptions& o) {
  // Replay.Keys is filled by ReadReplay, so this answers rightly for a --run only after that has
  // been called.
  return o.Until == UntilRule::Never && o.StopAfter == 0 &&
         std::none_of(o.Keys.begin(), o.Keys.end(), [](const ScriptedKey& k) { return k.MakeCode == EscMakeCode; }) &&
         std::none_of(o.Replay.Keys.begin(), o.Replay.Keys.end(), [](const LoggedKey& k) { return k.Code == EscMakeCode; });
}

// The first output (as its option names it) that a run nothing ends would never finish: the
// sound and the trace grow with it until the disk is full, the video's sound track too, and
// the text, the subtitles and the last screen wait for an end that never comes, and so do the
// shots at a retrace: taken on the way, each is put in place only when the run ends. "" when
// the run ends, or when it asks for none of them.
std::string EndlessOutput(const CaptureOptions& o) {
  if (!NothingEnds(o)) return "";
  // The order decides which option the message names when several are set: with --wav and --trace
  // it is --wav.
  const std::pair<const std::string*, const char*> outputs[] = {
      {&o.Video.Path, "--video"}, {&o.Wav, "--wav"},           {&o.Trace, "--trace"},
      {&o.Text, "--text"},        {&o.Subtitles, "--subtitles"}, {&o.EndShot, "--shot end:FILE"},
  };
  for (const auto& [path, option] : outputs)
    if (!path->empty()) return option;
  return o.Shots.empty() ? "" : "--shot N:FILE";
}

// What the options ask for together; "" when they agree.
// The run file's record, read now so that a file that is not one stops the run before it starts.
std::string ReadReplay(CaptureOptions& o) {
  const InputFile file = ReadInputFile(o.RunFile);
  if (!file.Read()) return "--run " + o.RunFile + ": " + file.Reason;
  std::string why;
  if (!ReadRunFile(file.Text, o.Replay, why)) return "--run " + o.RunFile + ": " + why;
  // The file's own seed is stored in the same fields below, so this test has to come before Seeded
  // is set; a second call on the same options would refuse the run's own seed.
  if (o.Seeded) return "--seed and --run both give the seed: the run file's is the run's";
  if (o.Card != CardChoice::FromEnvironment)
    return "--card and --run both give the sound card: the run file's is the run's";
  if (!o.Keys.empty()) return "--press and --run both give keys: the run file's are the run's";
  o.Seeded = true;
  o.Seed = o.Replay.Seed;
  return "";
}

// Settles what depends on several options, and changes them on the way. The run file comes first
// because its keys may hold the Esc that ends a run with --until never. Without a video path the
// function stops after refusing the options that need one; the container, size and frame are then
// left as they were.
std::string CheckTogether(CaptureOptions& o) {
  if (!o.RunFile.empty()) {
    const std::string error = ReadReplay(o);
    if (!error.empty()) return error;
  }
  const std::string endless = EndlessOutput(o);
  if (!endless.empty())
    return endless + " with --until never needs --stop-after N or --press esc@N: nothing else ends the run";
  if (o.Video.Path.empty()) {
    if (o.Video.Lossless) return "--lossless goes with --video FILE";
    if (o.HoldGiven) return "--hold goes with --video FILE";
    if (o.RateGiven) return "--fps goes with --video FILE";
    if (o.Video.Blend) return "--blend goes with --video FILE";
    if (o.AspectGiven) return "--frame goes with --video FILE";
    if (o.SizeGiven) return "--size goes with --video FILE";
    if (o.ClipFrom.Given) return "--from goes with --video FILE";
    if (o.ClipTo.Given) return "--to goes with --video FILE";
    // The scaler has no flag of its own, so it is compared with its default.
    if (o.Video.Scaler != Scaling::Sharp) return "--scaler goes with --video FILE";
    return "";
  }
  std::string order;
  if (!ClipInOrder(o.ClipFrom, o.ClipTo, order)) return order;
  std::string why;
  // Must precede the tests of Video.Container below; nothing else here settles that field.
  if (!ChooseContainer(o.Video, why)) return "--video " + o.Video.Path + ": " + why;
  if (IsAnimatedPicture(o.Video.Container)) {
    // A picture to post: smaller, at a rate its format keeps, the end not held unless asked.
    if (!o.RateGiven) o.Video.Rate = AnimatedPictureRate;
    // With nothing else named, a .gif becomes 640x480 at 50 frames a second with no hold. A 16:9
    // frame skips this size and takes the height of 1080 set further down.
    if (!o.SizeGiven && o.Aspect == FrameAspect::FourThree) {
      o.Video.Width = AnimatedPictureWidth;
      o.Video.Height = AnimatedPictureHeight;
    }
    if (!o.HoldGiven) o.Video.HoldFrames = 0;
    // Its colours are the screen's own, at most 256: the monitor's look would blend them.
    if (o.Video.Scaler == Scaling::Crt || o.Video.Scaler == Scaling::CrtMask)
      return "--video " + o.Video.Path + ": an animated picture keeps the screen's own colours; --scaler crt "
             "goes with a video";
    // Checked after the default rate is in place: 50 passes for a GIF, --fps 60 is refused.
    const std::string problem = AnimatedRateProblem(o.Video.Container, o.Video.Rate);
    if (!problem.empty()) return "--video " + o.Video.Path + ": " + problem;
  }
  // Stands after the animated defaults, so it judges the rate the video will really have, not the
  // one before they were applied.
  if (o.Video.Blend && o.Video.Rate.IsMachines())
    return "--blend mixes frames for a lower --fps (60, 50 or 30); at the machine's own rate there is one in each";
  // The picture and the frame around it.
  if (!o.SizeGiven && o.Aspect == FrameAspect::SixteenNine) {
    o.Video.Height = 1080;
    // Sends the default height through the same width calculation as a height word from --size.
    o.SizeWord = true;
  }
  if (o.SizeWord) PictureOfHeight(o.Video.Height, o.Video.Width);
  // Needs the final picture width, so it comes after PictureOfHeight.
  o.Video.FrameWidth = FrameWidthFor(o.Aspect, o.Video.Width, o.Video.Height);
  return "";
}

}  // namespace

// Only the path's characters are lowered, so the endings passed in must be lower case: "talk.VTT"
// matches ".vtt". On a false return vtt has still been written, as false.
bool SubtitleFormatOf(const std::string& path, bool& vtt) {
  auto endsWith = [&path](const char* ending) {
    const size_t n = std::strlen(ending);
    // A name that is nothing but the ending, such as ".srt", does not count.
    if (path.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ending[i]) return false;
    return true;
  };
  vtt = endsWith(".vtt");
  return vtt || endsWith(".srt");
}

bool ParseFrameSize(const std::string& text, int& width, int& height) {
  uint32_t w = 0, h = 0;
  if (!ParseSizeText(text, w, h)) return false;
  // Cross-multiplying keeps the 4:3 test exact: 1280 * 3 and 960 * 4 are both 3840. The 64-bit
  // products cannot overflow, however large the sides typed.
  if (w % 2 != 0 || h % 2 != 0 || uint64_t{w} * 3 != uint64_t{h} * 4) return false;
  // Bounding the width is enough, since the ratio has already tied the height to it: 320 means
  // 240. The caller's width and height are written only once every test has passed.
  if (w < 320 || w > LargestFrameWidth) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool EndsByItself(const CaptureOptions& options) {
  if (options.Until == UntilRule::Never) return false;
  // An explicit --until end wins over what follows: --stop-after 500 alone gives false, with
  // --until end it gives true. Otherwise a retrace limit, or an Esc pressed or replayed, takes the
  // place of the tool's own.
  if (options.UntilGiven) return true;
  if (options.StopAfter != 0) return false;
  for (const ScriptedKey& key : options.Keys)
    if (key.MakeCode == EscMakeCode) return false;
  for (const LoggedKey& key : options.Replay.Keys)
    if (key.Code == EscMakeCode) return false;
  return true;
}

const std::string& CaptureUsage() {
  // Built at the first call and kept, so the returned reference stays valid.
  static const std::string usage = UsageHead + OptionHelp(OptionProgram::Capture) + UsageTail;
  return usage;
}

CommandLine ReadCaptureCommandLine(const std::vector<std::string>& arguments) {
  static const std::vector<KnownOption> CaptureOptionTable = ProgramOptions(
      OptionProgram::Capture, {{OptionId::Until, ChoiceWords(UntilWords)}, {OptionId::Frame, FrameAspectWords()}});
  CommandLine line;
  CaptureOptions& o = line.Options;
  const CommandLineWalk walk = WalkCommandLine(
      arguments, CaptureOptionTable,
      [&o](const KnownOption& known, const std::string& value) { return TakeCaptureOption(known, value, o); });
  // Help and version come before any refusal, so --help beside options that clash still answers,
  // and no run file is read for it.
  if (walk.Asked != Answer::None) {
    line.What = walk.Asked == Answer::Help ? CommandLine::Action::Help : CommandLine::Action::Version;
    return line;
  }
  // Options are checked together only when each could be read alone; the first refusal is the one
  // reported. A refused line still carries the options taken so far, so What must be looked at
  // before Options is used.
  const std::string error = walk.Refusal.empty() ? CheckTogether(o) : walk.Refusal;
  if (!error.empty()) {
    line.What = CommandLine::Action::Refused;
    line.Error = error;
  }
  return line;
}
