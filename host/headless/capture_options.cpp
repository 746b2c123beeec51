#include "host/headless/capture_options.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/common/command_line.h"
#include "host/common/input_file.h"
#include "host/common/time_text.h"
#include "host/headless/animated_picture.h"

namespace {

constexpr const char* Usage =
    "usage: rovuruva-capture [options]\n"
    "Runs the intro without a window or sound device, as fast as the CPU allows. ROVURUVA.EXE\n"
    "is looked up in ROVURUVA_DIR, else the current folder, the installed data folder and the\n"
    "program's own folder. With no --press esc@N and no --stop-after the run\n"
    "shows the whole presentation, presses Esc once the last page's swarm has come to rest,\n"
    "and ends with the credits.\n"
    "  --until end|never end: as above (the default); never: no Esc of its own, the last\n"
    "                    page stays until --press or --stop-after ends the run (which\n"
    "                    --video, --wav, --trace, --text, --subtitles and --shot need)\n"
    "  --press KEY@N     deliver KEY (esc, space, enter or a letter, in any case) right after\n"
    "                    the N-th retrace (0: before the first); released 4 retraces later\n"
    "  --stop-after N    end the run after N retraces, with exit code 0\n"
    "  --trace FILE      write the presentation's events as JSON lines\n"
    "  --shot N:FILE     write the picture shown when the N-th retrace wait returns (PNG);\n"
    "                    end:FILE the one left on the screen when the program has ended;\n"
    "                    without --video, --size and --scaler give it as a window shows it\n"
    "  --text FILE       write the final text screen as 4,000 raw bytes\n"
    "  --wav FILE        write the music as the chosen driver plays it, in step with the\n"
    "                    picture (WAV in the card's own format; needs ULTRASND or BLASTER)\n"
    "  --video FILE      record the whole run, picture and sound, through ffmpeg, one frame\n"
    "                    per retrace (25,175,000/359,200 a second); the extension chooses:\n"
    "                    .mp4 and .mov H.264 and AAC, .mkv H.264 and FLAC, .webm AV1 and Opus;\n"
    "                    .gif, .webp, .apng an animated picture, no sound (640x480, 50/s)\n"
    "  --subtitles FILE  write the pages and the credits as timed text (.srt or .vtt), each\n"
    "                    cue at most three lines, while its text is legible; with --video\n"
    "                    the video gets them as a track that is off until turned on\n"
    "  --hold SECONDS    with --video: keep the final screen (the credits) on for this long\n"
    "                    after the end, silent (default 5, 0 for none; up to 3600)\n"
    "  --lossless        with --video FILE.mkv: lossless H.264 and FLAC, exact to the pixel\n"
    "  --size WxH        with --video: the 4:3 picture's size, 320x240 to 7680x5760 (default\n"
    "                    1280x960); or 1080p, 1440p, 2160p: the frame's height (1440x1080\n"
    "                    and so on, 1920x1080 and so on with --frame 16:9)\n"
    "  --frame 4:3|16:9  with --video: the frame's shape; 16:9 puts the 4:3 picture between\n"
    "                    black bars (default 4:3; 16:9 alone is 1080p)\n"
    "  --fps RATE        with --video: 70.086 (the machine's own, the default), 60, 50 or 30\n"
    "                    frames a second; each frame shows what a screen refreshing at that\n"
    "                    rate would show then: the last frame the machine had finished\n"
    "  --blend           with --fps: each frame mixes the machine's frames that fall in it\n"
    "  --from T, --to T  with --video: record only this stretch, with its sound; T is a\n"
    "                    retrace (the frame that shows it) or a time m:ss.cc into the run\n"
    "  --scaler S        with --video: how the picture fills the frame, as the window's\n"
    "                    --scaler: sharp (default), integer, nearest, crt or crt-mask\n"
    "  --seed N          seed the random generator with N\n"
    "  --run FILE        record the run the file holds (a window saves one): its seed, its\n"
    "                    sound card and every key at its retrace\n"
    "  --quiet           no progress lines\n"
    "  -h, --help        show this text and exit\n"
    "  --version         show the version and exit\n"
    "Every file is written under a temporary name and renamed when complete; - as a FILE is\n"
    "standard output. No output may be an input or another output's file. Exit codes: the\n"
    "intro's own (0 after the credits), 1 when an output could not be made, 2 for a wrong\n"
    "command line, 128 + the signal's number after SIGINT, SIGTERM or SIGHUP.\n";

constexpr ChoiceWord<UntilRule> UntilWords[] = {{"end", UntilRule::End}, {"never", UntilRule::Never}};

// The capture tool's options and what each value is, as the refusals say it.
const std::vector<KnownOption>& CaptureOptionTable() {
  static const std::vector<KnownOption> table = {
      {"--lossless", OptionKind::Flag, ""},
      {"--quiet", OptionKind::Flag, ""},
      {"--blend", OptionKind::Flag, ""},
      {"--until", OptionKind::Valued, ChoiceWords(UntilWords)},
      {"--press", OptionKind::Valued, "KEY@N"},
      {"--stop-after", OptionKind::Valued, "a number of retraces"},
      {"--trace", OptionKind::Valued, "a file name"},
      {"--shot", OptionKind::Valued, "N:FILE.png or end:FILE.png"},
      {"--text", OptionKind::Valued, "a file name"},
      {"--wav", OptionKind::Valued, "a file name"},
      {"--video", OptionKind::Valued, "a file name"},
      {"--subtitles", OptionKind::Valued, "a file name ending in .srt or .vtt"},
      {"--size", OptionKind::Valued, "WxH"},
      {"--hold", OptionKind::Valued, "a number of seconds"},
      {"--fps", OptionKind::Valued, "70.086, 60, 50 or 30"},
      {"--frame", OptionKind::Valued, FrameAspectWords()},
      {"--from", OptionKind::Valued, "a retrace or a time as m:ss.cc"},
      {"--to", OptionKind::Valued, "a retrace or a time as m:ss.cc"},
      {"--run", OptionKind::Valued, "a run file"},
      {"--scaler", OptionKind::Valued, ScalingWords()},
      {"--seed", OptionKind::Valued, Uint32Words},
  };
  return table;
}

// One option with its value; "" when it was taken, else the line that refuses it.
std::string TakeCaptureOption(const KnownOption& known, const std::string& value, CaptureOptions& o) {
  const std::string option = known.Name;
  if (option == "--lossless") {
    o.Video.Lossless = true;
  } else if (option == "--blend") {
    o.Video.Blend = true;
  } else if (option == "--quiet") {
    o.Progress = false;
  } else if (option == "--until") {
    if (!ParseChoiceWord(value, UntilWords, o.Until)) return ValueRefusal(known, value);
    o.UntilGiven = true;
  } else if (option == "--press") {
    ScriptedKey key;
    if (!ParseScriptedKey(value, key))
      return ValueRefusal(option, "KEY@N (KEY esc, space, enter or a letter; N a retrace up to 4294967295)",
                          value);
    o.Keys.push_back(key);
  } else if (option == "--stop-after") {
    if (!ParseNumberWithin(value, 1, 0xFFFFFFFFu, o.StopAfter))
      return ValueRefusal(option, "a number of retraces from 1 to 4294967295", value);
  } else if (option == "--shot") {
    const size_t colon = value.find(':');
    const std::string when = colon == std::string::npos ? "" : value.substr(0, colon);
    const std::string file = colon == std::string::npos ? "" : value.substr(colon + 1);
    uint32_t retrace = 0;
    if (file.empty() || (when != "end" && !ParseUint32(when, retrace))) return ValueRefusal(known, value);
    const std::string& before = when == "end" ? o.EndShot : o.Shots.count(retrace) ? o.Shots[retrace] : "";
    if (!before.empty())
      return "--shot " + when + ": given twice (" + before + " and " + file + "); one file a moment";
    if (when == "end") o.EndShot = file;
    else o.Shots[retrace] = file;
  } else if (option == "--size") {
    o.SizeWord = ParseHeightWord(value, o.Video.Height);
    if (!o.SizeWord && !ParseFrameSize(value, o.Video.Width, o.Video.Height))
      return ValueRefusal(option, "a 4:3 size with even sides from 320x240 to 7680x5760, such as 1280x960, or "
                                  "1080p, 1440p or 2160p", value);
    o.SizeGiven = true;
  } else if (option == "--fps") {
    if (!ParseFrameRate(value, o.Video.Rate)) return ValueRefusal(known, value);
    o.RateGiven = true;
  } else if (option == "--from" || option == "--to") {
    if (!ParseClipMoment(value, option == "--from" ? o.ClipFrom : o.ClipTo))
      return ValueRefusal(option, "a retrace (such as 600) or a time as m:ss.cc (such as 0:08.50)", value);
  } else if (option == "--run") {
    o.RunFile = value;
  } else if (option == "--frame") {
    if (!ParseFrameAspect(value, o.Aspect)) return ValueRefusal(known, value);
    o.AspectGiven = true;
  } else if (option == "--hold") {
    uint64_t centiseconds = 0;
    if (!ParseTimeText(value, TimeForm::Seconds, centiseconds) || centiseconds > 360000)
      return ValueRefusal(option, "seconds from 0 to 3600, such as 5 or 2.5", value);
    o.Video.HoldFrames = FramesOfCentiseconds(centiseconds);
    o.HoldGiven = true;
  } else if (option == "--scaler") {
    if (!ParseScaling(value, o.Video.Scaler)) return ValueRefusal(known, value);
  } else if (option == "--seed") {
    if (!ParseUint32(value, o.Seed)) return ValueRefusal(known, value);
    o.Seeded = true;
  } else if (option == "--trace") {
    o.Trace = value;
  } else if (option == "--text") {
    o.Text = value;
  } else if (option == "--wav") {
    o.Wav = value;
  } else if (option == "--video") {
    o.Video.Path = value;
  } else if (option == "--subtitles") {
    if (!SubtitleFormatOf(value, o.SubtitlesVtt)) return ValueRefusal(known, value);
    o.Subtitles = value;
  }
  return "";
}

// Whether nothing at all ends the run: no Esc of the tool's own, none pressed or replayed, no
// retrace count.
bool NothingEnds(const CaptureOptions& o) {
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
  if (o.Seeded) return "--seed and --run both give the seed: the run file's is the run's";
  if (!o.Keys.empty()) return "--press and --run both give keys: the run file's are the run's";
  o.Seeded = true;
  o.Seed = o.Replay.Seed;
  return "";
}

std::string CheckTogether(CaptureOptions& o) {
  if (!o.RunFile.empty()) {
    const std::string error = ReadReplay(o);
    if (!error.empty()) return error;
  }
  const std::string endless = EndlessOutput(o);
  if (!endless.empty())
    return endless + " with --until never needs --stop-after N or --press esc@N: nothing else ends the run";
  if (o.Video.Path.empty()) {
    // Without a video, the picture's size and scaler are the shots'.
    const bool shots = !o.Shots.empty() || !o.EndShot.empty();
    if (shots && (o.SizeGiven || o.Video.Scaler != Scaling::Sharp)) {
      if (o.SizeWord) PictureOfHeight(o.Video.Height, o.Video.Width);
      o.ShotSize = {true, o.Video.Width, o.Video.Height, o.Video.Scaler};
    }
    if (o.Video.Lossless) return "--lossless goes with --video FILE";
    if (o.HoldGiven) return "--hold goes with --video FILE";
    if (o.RateGiven) return "--fps goes with --video FILE";
    if (o.Video.Blend) return "--blend goes with --video FILE";
    if (o.AspectGiven) return "--frame goes with --video FILE";
    if (o.SizeGiven && !shots) return "--size goes with --video FILE or --shot";
    if (o.ClipFrom.Given) return "--from goes with --video FILE";
    if (o.ClipTo.Given) return "--to goes with --video FILE";
    if (o.Video.Scaler != Scaling::Sharp && !shots) return "--scaler goes with --video FILE or --shot";
    return "";
  }
  std::string order;
  if (!ClipInOrder(o.ClipFrom, o.ClipTo, order)) return order;
  std::string why;
  if (!ChooseContainer(o.Video, why)) return "--video " + o.Video.Path + ": " + why;
  if (IsAnimatedPicture(o.Video.Container)) {
    // A picture to post: smaller, at a rate its format keeps, the end not held unless asked.
    if (!o.RateGiven) o.Video.Rate = AnimatedPictureRate;
    if (!o.SizeGiven && o.Aspect == FrameAspect::FourThree) {
      o.Video.Width = AnimatedPictureWidth;
      o.Video.Height = AnimatedPictureHeight;
    }
    if (!o.HoldGiven) o.Video.HoldFrames = 0;
    // Its colours are the screen's own, at most 256: the monitor's look would blend them.
    if (o.Video.Scaler == Scaling::Crt || o.Video.Scaler == Scaling::CrtMask)
      return "--video " + o.Video.Path + ": an animated picture keeps the screen's own colours; --scaler crt "
             "goes with a video";
    const std::string problem = AnimatedRateProblem(o.Video.Container, o.Video.Rate);
    if (!problem.empty()) return "--video " + o.Video.Path + ": " + problem;
  }
  if (o.Video.Blend && o.Video.Rate.IsMachines())
    return "--blend mixes frames for a lower --fps (60, 50 or 30); at the machine's own rate there is one in each";
  // The picture and the frame around it.
  if (!o.SizeGiven && o.Aspect == FrameAspect::SixteenNine) {
    o.Video.Height = 1080;
    o.SizeWord = true;
  }
  if (o.SizeWord) PictureOfHeight(o.Video.Height, o.Video.Width);
  o.Video.FrameWidth = FrameWidthFor(o.Aspect, o.Video.Width, o.Video.Height);
  return "";
}

}  // namespace

bool SubtitleFormatOf(const std::string& path, bool& vtt) {
  auto endsWith = [&path](const char* ending) {
    const size_t n = std::strlen(ending);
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
  if (w % 2 != 0 || h % 2 != 0 || uint64_t{w} * 3 != uint64_t{h} * 4) return false;
  if (w < 320 || w > LargestFrameWidth) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool EndsByItself(const CaptureOptions& options) {
  if (options.Until == UntilRule::Never) return false;
  if (options.UntilGiven) return true;
  if (options.StopAfter != 0) return false;
  for (const ScriptedKey& key : options.Keys)
    if (key.MakeCode == EscMakeCode) return false;
  for (const LoggedKey& key : options.Replay.Keys)
    if (key.Code == EscMakeCode) return false;
  return true;
}

const char* CaptureUsage() { return Usage; }

CommandLine ReadCaptureCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  CaptureOptions& o = line.Options;
  const CommandLineWalk walk = WalkCommandLine(
      arguments, CaptureOptionTable(),
      [&o](const KnownOption& known, const std::string& value) { return TakeCaptureOption(known, value, o); });
  if (walk.Asked != Answer::None) {
    line.What = walk.Asked == Answer::Help ? CommandLine::Action::Help : CommandLine::Action::Version;
    return line;
  }
  const std::string error = walk.Refusal.empty() ? CheckTogether(o) : walk.Refusal;
  if (!error.empty()) {
    line.What = CommandLine::Action::Refused;
    line.Error = error;
  }
  return line;
}
