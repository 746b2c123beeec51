#include "host/headless/capture_run.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "host/common/options/card_choice.h"
#include "host/common/files/dos_folder.h"
#include "host/common/options/option_text.h"
#include "host/common/files/output_file.h"
#include "host/common/files/output_guard.h"
#include "host/common/watching/frame_clock.h"
#include "host/common/pictures/screen_shot.h"
#include "host/common/files/stale_files.h"
#include "host/common/stop_requests.h"
#include "host/common/text/subtitles.h"
#include "host/headless/capture_host.h"
#include "host/headless/progress_line.h"
#include "host/headless/temp_folder.h"
#include "host/headless/video_check.h"

namespace {

// One line on standard error; whatever it quotes of a file, an argument or the environment
// (a path, a file's words) cannot reach the terminal as a control sequence.
void Say(const std::string& line) {
  EndOpenProgressLine();
  std::fprintf(stderr, "rovuruva-capture: %s\n", ShownText(line).c_str());
}

int RunTraced(void (*program)(), CaptureHost& host, OutputFile* traceFile, const pc::MachineSettings& settings) {
  host.TraceFile = traceFile;
  const int code = pc::RunProgram(program, host, settings);
  host.TraceFile = nullptr;
  return code;
}

void Script(CaptureHost& host, const CaptureOptions& o) {
  for (const ScriptedKey& key : o.Keys) host.Keys.Add(key);
  host.Replayed = o.Replay.Keys;
  host.StopAfter = o.StopAfter;
  host.EscWhenResting = EndsByItself(o);
}

// The retraces a run will take, when the options fix them.
uint32_t KnownLength(const CaptureOptions& o) { return o.StopAfter; }

std::string Interrupted(int exitCode) {
  const char* name = exitCode == 130 ? "SIGINT" : exitCode == 143 ? "SIGTERM" : exitCode == 129 ? "SIGHUP" : "a signal";
  return std::string("stopped by ") + name + "; the unfinished files are removed";
}

// The start of the temporary folder's name, the process's number after it.
constexpr const char* TempPrefix = "rovuruva-capture-";

// Every output the options name, as the command line named it.
std::vector<NamedOutput> NamedOutputs(const CaptureOptions& o) {
  std::vector<NamedOutput> named;
  if (!o.Trace.empty()) named.push_back({"--trace", o.Trace});
  if (!o.Text.empty()) named.push_back({"--text", o.Text});
  if (!o.Wav.empty()) named.push_back({"--wav", o.Wav});
  if (!o.Subtitles.empty()) named.push_back({"--subtitles", o.Subtitles});
  if (!o.Video.Path.empty()) named.push_back({"--video", o.Video.Path});
  if (!o.EndShot.empty()) named.push_back({"--shot end:", o.EndShot});
  for (const auto& [retrace, path] : o.Shots) named.push_back({"--shot " + std::to_string(retrace) + ":", path});
  return named;
}

class Capture {
 public:
  Capture(void (*program)(), const CaptureOptions& options) : program_(program), o_(options) {}
  int Run();

 private:
  bool OpenOutputs();
  bool Open(OutputFile& file, const std::string& path);
  bool RecordSoundTrack();
  // The frames of the video: the run's, and the final screen held after it.
  uint64_t VideoFrames() const { return VideoFramesOfRun(soundRunEnd_) + HeldFrames(); }
  uint64_t HeldFrames() const { return o_.Video.Path.empty() ? 0 : o_.Video.HoldFrames; }
  std::string SubtitleText(SubtitleTimeline& cues, uint64_t endDots, bool vtt) const;
  // Where --from and --to fall in the sound run (host); false with clipRefusal_ when not.
  bool PlaceClip(const CaptureHost& host);
  uint64_t clipFrom_ = 0, clipTo_ = UINT64_MAX;
  std::string clipRefusal_;
  int Finish(int exitCode);
  bool Fail(const std::string& line) {
    Say(line);
    failed_ = true;
    return false;
  }

  void (*program_)();
  CaptureOptions o_;
  pc::MachineSettings settings_;
  TempFolder temp_;
  OutputFile trace_, text_, wav_, video_, endShot_, track_;
  std::map<uint32_t, std::unique_ptr<OutputFile>> shots_;
  CaptureHost host_;
  DosFolder dosFolder_;
  SubtitleTimeline subtitles_;
  OutputFile subtitleFile_, subtitleTrack_;
  VideoRecorder recorder_;
  uint64_t soundRunEnd_ = 0;
  bool failed_ = false;
  bool toStandardOutput_ = false;  // an output is the standard output: nothing else goes there
};

bool Capture::Open(OutputFile& file, const std::string& path) {
  std::string reason;
  return file.Open(path, reason) || Fail(reason);
}

// Every output is made (under its temporary name) before the run, so that a folder that is
// not there or cannot be written is known before anything runs.
bool Capture::OpenOutputs() {
  if (!o_.Trace.empty() && !Open(trace_, o_.Trace)) return false;
  if (!o_.Text.empty() && !Open(text_, o_.Text)) return false;
  if (!o_.Wav.empty() && !Open(wav_, o_.Wav)) return false;
  if (!o_.Subtitles.empty() && !Open(subtitleFile_, o_.Subtitles)) return false;
  if (!o_.EndShot.empty()) {
    if (!Open(endShot_, o_.EndShot)) return false;
    endShot_.CloseStream();
  }
  for (const auto& [retrace, path] : o_.Shots) {
    auto file = std::make_unique<OutputFile>();
    if (!Open(*file, path)) return false;
    file->CloseStream();  // the PNG writer opens it by name
    host_.Shots[retrace] = file->WorkingPath();
    shots_[retrace] = std::move(file);
  }
  if (!o_.Video.Path.empty()) {
    if (!Open(video_, o_.Video.Path)) return false;
    video_.CloseStream();  // ffmpeg writes it
  }
  return true;
}

// The first of the two runs of a video: the same intro with the same keys and seed, for its
// sound track and its length.
bool Capture::RecordSoundTrack() {
  std::string reason;
  std::string marked = MarkedPrefix(TempPrefix);
  marked.pop_back();  // the folder's own "-XXXXXX" follows
  if (!temp_.Make(marked, reason)) return Fail(reason);
  if (!track_.Open(temp_.Path() + "/sound.wav", reason)) return Fail(reason);
  CaptureHost run;
  Script(run, o_);
  SubtitleTimeline cues;  // the same run's pages, for the video's subtitle track
  if (!o_.Subtitles.empty()) run.Subtitles = &cues;
  run.RecordSound = true;
  run.Sound.StreamTo(&track_, true);
  ProgressLine progress("sound", "retrace", o_.Progress);
  run.Progress = &progress;
  run.ProgressTotal = KnownLength(o_);
  for (const ClipMoment* moment : {&o_.ClipFrom, &o_.ClipTo})
    if (moment->Given && moment->IsRetrace) run.NoteRetraces.push_back(moment->Retrace);
  RunTraced(program_, run, nullptr, settings_);
  if (PendingStopExitCode() != 0) return false;
  // A track the file would not take (a full disk, a size limit) ended the run there: that is
  // what went wrong, not where --from or --to fall in what was run.
  if (!run.Sound.Failure().empty()) return Fail("the sound track: " + run.Sound.Failure());
  soundRunEnd_ = pc::Now();
  if (!PlaceClip(run)) return false;
  progress.Finish(pc::RetraceCount(), 0, static_cast<double>(pc::DotsPerSecond) / pc::DotsPerFrame);
  // The track lasts as long as the picture, closing frame and all.
  if (!run.Sound.Finish(VideoFrames() * pc::DotsPerFrame, reason) || !track_.Commit(reason))
    return Fail("the sound track: " + reason);
  if (!o_.Subtitles.empty()) {
    const std::string text = SubtitleText(cues, soundRunEnd_, false);
    if (!subtitleTrack_.Open(temp_.Path() + "/pages.srt", reason) ||
        !subtitleTrack_.Write(text.data(), text.size(), reason) || !subtitleTrack_.Commit(reason))
      return Fail("the subtitle track: " + reason);
  }
  return true;
}

// The cues of a run that ended at `endDots` (the screen it left is pc::Display()), as a
// viewer's screen shows them, the credits lasting through the frames the video holds.
std::string Capture::SubtitleText(SubtitleTimeline& cues, uint64_t endDots, bool vtt) const {
  cues.Finish(endDots, pc::Display().Text, HeldFrames());
  const std::vector<SubtitleCue> shown =
      ClipCues(ScreenCues(cues.Cues(), VideoFramesOfRun(endDots) + HeldFrames()), clipFrom_, clipTo_);
  return vtt ? FormatVtt(shown) : FormatSrt(shown);
}

bool Capture::PlaceClip(const CaptureHost& host) {
  const uint64_t frames = VideoFrames();
  const ClipMoment* moments[2] = {&o_.ClipFrom, &o_.ClipTo};
  uint64_t* places[2] = {&clipFrom_, &clipTo_};
  for (int i = 0; i < 2; ++i) {
    if (!moments[i]->Given) continue;
    const char* name = i == 0 ? "--from" : "--to";
    if (!FrameOfMoment(*moments[i], host.RetraceAt, *places[i])) {
      clipRefusal_ = std::string(name) + " " + std::to_string(moments[i]->Retrace) + ": the run ends at retrace " +
                     std::to_string(pc::RetraceCount());
      return false;
    }
    if (*places[i] >= frames && i == 0) {
      clipRefusal_ = "--from: the video ends before it, after " + std::to_string(frames) + " frames";
      return false;
    }
  }
  if (clipTo_ > frames) clipTo_ = frames;
  if (clipFrom_ >= clipTo_) {
    clipRefusal_ = clipFrom_ == clipTo_ ? OneFrameRefusal(o_.ClipFrom, o_.ClipTo, clipFrom_)
                                        : "--from must come before --to";
    return false;
  }
  return true;
}

int Capture::Run() {
  dosFolder_ = ChooseDosFolder(ThisProcessPlaces());
  // What runs killed before they could clean up left: their temporary folders, and the
  // partial outputs next to each output asked for (OutputFile::Open).
  std::error_code noTemp;
  RemoveStaleEntries(std::filesystem::temp_directory_path(noTemp).string(), TempPrefix);
  const std::vector<NamedOutput> outputs = NamedOutputs(o_);
  // Every file the run reads: the intro's, the tool itself and the run it records.
  const std::string clash = CheckOutputsApart(
      outputs, {(dosFolder_.Folder / DosProgramName).string(), RunningProgramPath().string(), o_.RunFile});
  if (!clash.empty()) {
    Say(clash);
    return 2;
  }
  for (const NamedOutput& output : outputs) toStandardOutput_ = toStandardOutput_ || IsStandardOutput(output.Path);
  settings_.Directory = dosFolder_.Folder.string();
  settings_.Seeded = o_.Seeded;
  settings_.Seed = o_.Seed;
  // A saved run's card, for both passes: the intro looks for it in the environment.
  PutCardInEnvironment(o_.RunFile.empty() ? o_.Card : o_.Replay.Card);
  VideoOptions video = o_.Video;
  video.Progress = o_.Progress;
  if (!video.Path.empty()) {
    video.Ffmpeg = FindOnPath("ffmpeg");
    if (video.Ffmpeg.empty()) {
      Say("--video needs ffmpeg, and there is none on PATH. On Debian: apt-get install ffmpeg");
      return 1;  // an output that cannot be made; 2 is for a wrong command line
    }
    // Both runs take the same seed, so the swarm is the same.
    if (!settings_.Seeded) {
      settings_.Seed = std::random_device{}();
      settings_.Seeded = true;
    }
  }
  if (!OpenOutputs()) return 1;
  Script(host_, o_);
  if (!o_.Subtitles.empty()) host_.Subtitles = &subtitles_;
  if (!o_.Wav.empty()) {
    host_.RecordSound = true;
    host_.Sound.StreamTo(&wav_, false);
  }
  if (!video.Path.empty()) {
    if (!RecordSoundTrack()) {
      if (PendingStopExitCode() != 0) return Finish(0);
      if (!clipRefusal_.empty()) return (Say(clipRefusal_), 2);
      return 1;
    }
    video.ClipFrom = clipFrom_;
    video.ClipTo = clipTo_ == VideoFrames() && !o_.ClipTo.Given ? UINT64_MAX : clipTo_;
    video.AudioPath = track_.Path();
    if (!o_.Subtitles.empty()) video.SubtitlePath = subtitleTrack_.Path();
    video.WorkingPath = video_.WorkingPath();
    video.ExpectedFrames = VideoFrames();
    std::string reason;
    if (!recorder_.Start(video, reason)) return (Fail(reason), 1);
    host_.Video = &recorder_;
  }
  const int exitCode = RunTraced(program_, host_, o_.Trace.empty() ? nullptr : &trace_, settings_);
  return Finish(exitCode);
}

// After the run: each output checked and renamed into place, each failure said once.
int Capture::Finish(int exitCode) {
  std::string reason;
  // ffmpeg's finishing of the video comes first: it may take a while, and a stop signal
  // meanwhile commits nothing.
  bool videoWhole = false;
  if (host_.Video) {
    host_.Video = nullptr;
    const bool sameRun = pc::Now() == soundRunEnd_;
    if (!recorder_.Finish(reason)) {
      if (PendingStopExitCode() == 0) Fail("cannot write " + o_.Video.Path + ": " + reason);
    } else if (!sameRun || recorder_.Frames() != VideoFrames()) {
      Fail("the picture's run differed from the sound's (" + std::to_string(recorder_.Frames()) + " frames, " +
           std::to_string(VideoFrames()) + " expected); " + o_.Video.Path + " not written");
    } else if (!VideoFileIsWhole(video_.WorkingPath(), o_.Video.Container, reason)) {
      Fail("cannot write " + o_.Video.Path + ": " + reason);
    } else {
      videoWhole = true;
    }
  }
  if (const int stopCode = PendingStopExitCode()) {
    recorder_.Abandon();
    Say(Interrupted(stopCode));
    return stopCode;  // the outputs' destructors remove what was begun
  }
  if (videoWhole && !video_.Commit(reason)) Fail(reason);
  // A run-time error of the intro (or a stop of ours) has its own report; the outputs it kept
  // from being made are left out without another word.
  const bool endedByError = exitCode != 0;
  for (const std::string& line : host_.ConsoleLines())
    std::fprintf(toStandardOutput_ ? stderr : stdout, "%s\n", line.c_str());
  std::fflush(stdout);
  if (!host_.TraceFailure.empty()) Fail(host_.TraceFailure);
  else if (trace_.IsOpen() && !trace_.Commit(reason)) Fail(reason);

  if (text_.IsOpen()) {
    if (!text_.Write(pc::Display().Text, pc::TextBytes, reason) || !text_.Commit(reason)) Fail(reason);
  }
  if (endShot_.IsOpen()) {
    // The screen the program leaves behind, as a window keeps showing it after the end.
    if (!WriteShot(endShot_.WorkingPath(), FrameOnScreen(pc::Now(), true), reason))
      Fail("cannot write shot " + o_.EndShot + ": " + reason);
    else if (!endShot_.Commit(reason)) Fail(reason);
  }
  for (auto& [retrace, file] : shots_) {
    const std::string name = std::to_string(retrace) + ":" + file->Path();
    if (host_.ShotFailures.count(retrace))
      Fail("cannot write shot " + name + ": " + host_.ShotFailures[retrace]);
    else if (!host_.ShotsTaken.count(retrace)) {
      if (!endedByError) Fail("no shot " + name + ": the run ended at retrace " + std::to_string(pc::RetraceCount()));
    } else if (!file->Commit(reason))
      Fail(reason);
  }
  if (subtitleFile_.IsOpen()) {
    const std::string text = SubtitleText(subtitles_, pc::Now(), o_.SubtitlesVtt);
    if (!subtitleFile_.Write(text.data(), text.size(), reason) || !subtitleFile_.Commit(reason)) Fail(reason);
  }
  if (wav_.IsOpen()) {
    const std::string why = host_.Watch.WhyNoMusic();
    if (!host_.Sound.Started() || host_.Watch.ModuleRefused()) {
      if (!endedByError)
        Fail("no music for " + o_.Wav + ": " + (why.empty() ? "the sound output never started" : why));
      wav_.Discard();
    } else if (!host_.Sound.Finish(0, reason) || !wav_.Commit(reason)) {
      Fail(reason);
    }
  }
  ReportMissingProgram("rovuruva-capture", dosFolder_, exitCode);
  if (exitCode != 0) return exitCode;
  return failed_ ? 1 : 0;
}

}  // namespace

int RunCapture(void (*program)(), const CaptureOptions& options) {
  Capture capture(program, options);
  return capture.Run();
}
