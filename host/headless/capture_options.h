// The capture tool's command line: what a run is asked to do, read from argv with one clear
// line for whatever cannot be read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/common/options/card_choice.h"
#include "host/common/keys/key_script.h"
#include "host/common/options/option_text.h"
#include "host/common/files/run_file.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/headless/clip_range.h"
#include "host/headless/video_recorder.h"

// What ends a run that no key script or retrace count ends.
enum class UntilRule {
  End,    // Esc as soon as the last page's swarm rests for good: the whole presentation
  Never,  // nothing: the intro waits on its last page for good
};

struct CaptureOptions {
  std::vector<ScriptedKey> Keys;
  std::map<uint32_t, std::string> Shots;  // retrace -> PNG path
  std::string EndShot;                    // the screen left at the end, when set
  std::string Trace, Text, Wav;
  std::string Subtitles;                  // the pages as timed text, when set
  bool SubtitlesVtt = false;              // WebVTT, else SubRip
  VideoOptions Video;                     // Path empty: no video
  bool SizeGiven = false;                 // --size named on the command line
  uint32_t StopAfter = 0;                 // 0: no limit
  bool Seeded = false;
  uint32_t Seed = 0;
  CardChoice Card = CardChoice::FromEnvironment;  // --card; a run file names its own
  UntilRule Until = UntilRule::End;
  bool UntilGiven = false;                // --until named on the command line
  bool HoldGiven = false;                 // --hold named on the command line
  bool RateGiven = false;                 // --fps named
  bool SizeWord = false;                  // --size named a height (1080p ...)
  FrameAspect Aspect = FrameAspect::FourThree;
  bool AspectGiven = false;               // --frame named
  ClipMoment ClipFrom, ClipTo;            // --from and --to: the stretch a video records
  std::string RunFile;                    // --run: the run to record, when set
  RunRecord Replay;                       // what that file holds
  bool Progress = true;                   // progress lines on a terminal
};

struct CommandLine {
  enum class Action { Run, Help, Version, Refused };
  Action What = Action::Run;
  std::string Error;  // with Refused: one line, without the program's name
  CaptureOptions Options;
};

// Reads argv[1..]. Never exits; the caller prints and chooses the exit code.
CommandLine ReadCaptureCommandLine(const std::vector<std::string>& arguments);

// Whether the run presses Esc by itself once the presentation has been shown.
bool EndsByItself(const CaptureOptions& options);

// The --help text.
const std::string& CaptureUsage();
constexpr const char* CaptureVersion = "rovuruva-capture " ROVURUVA_VERSION;

// The subtitle format a file name asks for: ".srt" SubRip, ".vtt" WebVTT (any case); false
// for any other name.
bool SubtitleFormatOf(const std::string& path, bool& vtt);

// "1280x960" (or with a multiplication sign): even sides, 4:3, from 320x240 to 7680x5760.
bool ParseFrameSize(const std::string& text, int& width, int& height);
constexpr int LargestFrameWidth = LargestPictureWidth;
