// The run as a video: one frame for every retrace the VGA would have scanned out, so the 30 ms
// and 100 ms delays become the frames a screen showed meanwhile and picture and sound never
// drift apart. The frames go, scaled sharply to one 4:3 size, down a pipe into Debian's
// ffmpeg, which muxes them with the run's sound track.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/frame_clock.h"
#include "host/common/video_frame.h"
#include "host/headless/progress_line.h"
#include "pc/host.h"

// ffmpeg on the other end of a pipe: our frames on its standard input. It runs in a process
// group of its own (a Ctrl+C at the terminal reaches only us, and we end it) and dies with us.
class FfmpegPipe {
 public:
  FfmpegPipe() = default;
  FfmpegPipe(const FfmpegPipe&) = delete;
  FfmpegPipe& operator=(const FfmpegPipe&) = delete;
  ~FfmpegPipe();  // kills a child that is still running
  // Starts `program` with `arguments` (argv[1..]); false with a reason when it cannot.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             std::string& reason);
  // False with a reason once ffmpeg has stopped reading (it has failed, and said why on
  // stderr), has taken nothing for StallLimit(), or a stop signal has come.
  bool Write(const uint8_t* data, size_t bytes, std::string& reason);
  // Closes the pipe and waits for ffmpeg to end: true when it ended with exit code 0, else
  // false with what happened to it.
  bool Finish(std::string& reason);
  // Ends ffmpeg at once and waits for it.
  void Kill();

  // How long ffmpeg may take nothing before it counts as stalled: 30 s, or the milliseconds
  // in ROVURUVA_FFMPEG_STALL_MS (for tests).
  static std::chrono::milliseconds StallLimit();

 private:
  bool Reap(int& status, std::chrono::milliseconds limit, std::string& reason);

  int fd_ = -1;
  pid_t child_ = -1;
};

// "exited with code 3", "was killed by signal 9 (Killed)": what a wait status says.
std::string DescribeExit(int status);

// The directory entry of `program` on PATH, or "" when there is none.
std::string FindOnPath(const std::string& program);

// The file formats a recording can take, chosen by the file's extension.
enum class VideoContainer { Mp4, QuickTime, Matroska, WebM };

struct VideoOptions {
  std::string Path;         // the video file
  std::string WorkingPath;  // where ffmpeg writes it until it is complete ("": Path)
  std::string AudioPath;    // the run's sound track (WAV), the second input
  std::string SubtitlePath; // the pages as SubRip cues, a third input and a track ("": none)
  int Width = 1280;
  int Height = 960;
  bool Lossless = false;    // lossless H.264 (RGB) and FLAC in Matroska
  VideoContainer Container = VideoContainer::Mp4;
  uint64_t ExpectedFrames = 0;  // for the progress line
  bool Progress = true;     // a progress line on stderr
  std::string Ffmpeg = "ffmpeg";
};

// Sets the container from the path's extension (.mp4, .mov, .mkv, .webm, in any case);
// false with a reason for any other, and for --lossless outside Matroska.
bool ChooseContainer(VideoOptions& options, std::string& reason);

// ffmpeg's arguments for these options: raw frames on stdin, the WAV as the second input.
std::vector<std::string> FfmpegArguments(const VideoOptions& options);

class VideoRecorder {
 public:
  bool Start(const VideoOptions& options, std::string& reason);
  // The machine's clock has moved to `now`: one frame per boundary crossed since the last.
  void Advance(uint64_t now);
  // The closing frame, then ffmpeg finishes the file. False with a reason when it failed.
  bool Finish(std::string& reason);
  // Ends ffmpeg without finishing (after a signal or another output's failure).
  void Abandon() { ffmpeg_.Kill(); }

  bool Failed() const { return failed_; }
  const std::string& Failure() const { return failure_; }
  uint64_t Frames() const { return frames_; }
  uint64_t Conversions() const { return converter_ ? converter_->Conversions() : 0; }

 private:
  void Emit(uint64_t count);
  static double FramesPerSecond();

  VideoOptions options_;
  std::unique_ptr<VideoFrameConverter> converter_;
  FfmpegPipe ffmpeg_;
  uint64_t lastBoundary_ = 0;
  uint64_t frames_ = 0;
  bool failed_ = false;
  std::string failure_;
  std::unique_ptr<ProgressLine> progress_;
};
