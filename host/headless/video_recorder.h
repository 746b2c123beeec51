// The run as a video: one frame for every retrace the VGA would have scanned out, so the 30 ms
// and 100 ms delays become the frames a screen showed meanwhile and picture and sound never
// drift apart. The frames go, scaled sharply to one 4:3 size, down a pipe into Debian's
// ffmpeg, which muxes them with the run's sound track.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/watching/frame_clock.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/headless/video_frame.h"
#include "host/headless/ffmpeg_pipe.h"
#include "host/common/watching/frame_rate.h"
#include "host/headless/frame_shape.h"
#include "host/headless/progress_line.h"
#include "host/headless/video_container.h"
#include "pc/host.h"

struct VideoOptions {
  std::string Path;         // the video file
  std::string WorkingPath;  // where ffmpeg writes it until it is complete ("": Path)
  std::string AudioPath;    // the run's sound track (WAV), the second input
  std::string SubtitlePath; // the pages as SubRip cues, a third input and a track ("": none)
  std::string ChaptersPath; // ffmpeg's metadata file with the chapters, the next input ("": none)
  double GainDecibels = 0;  // one gain for the whole sound track
  bool Soxr = false;        // a sound resampled for its codec goes through the SoX resampler
  bool SoxrIfThere = false; // Start sets Soxr when ffmpeg has it
  int Width = 1280;         // the 4:3 picture (the screen scaled)
  int Height = 960;
  int FrameWidth = 0;       // the frame around it, as wide or wider (0: the picture's width)
  FrameRate Rate;           // the video's frames a second (the machine's own unless told)
  bool Blend = false;       // mix the machine frames that fall into one video frame
  uint64_t ClipFrom = 0;    // the machine frames recorded: from this one
  uint64_t ClipTo = UINT64_MAX;  // up to (not including) this one
  bool Lossless = false;    // lossless H.264 (RGB) and FLAC in Matroska
  Scaling Scaler = Scaling::Sharp;  // how the picture fills the frame
  VideoContainer Container = VideoContainer::Mp4;
  uint64_t HoldFrames = FramesOfCentiseconds(500);  // the final screen kept after the end, silent
  uint64_t ExpectedFrames = 0;  // for the progress line
  bool Progress = true;     // a progress line on stderr
  std::string Ffmpeg = "ffmpeg";
};

// Sets the container from the path's extension (.mp4, .mov, .mkv, .webm; .gif, .webp, .apng
// for animated pictures; in any case);
// false with a reason for any other, and for --lossless outside Matroska.
bool ChooseContainer(VideoOptions& options, std::string& reason);

// ffmpeg's arguments for these options: raw frames on stdin, the WAV as the second input.
std::vector<std::string> FfmpegArguments(const VideoOptions& options);
// The input options that take the stretch recorded out of the run's sound track (none for the
// whole run).
std::vector<std::string> SoundCutArguments(const VideoOptions& options);
// Whether `ffmpeg` was built with the SoX resampler (it answers in a few milliseconds).
bool HasSoxResampler(const std::string& ffmpeg);
// The seconds the video lasts: its frames at its rate.
double VideoSeconds(const VideoOptions& options, uint64_t videoFrames);

class VideoRecorder {
 public:
  bool Start(const VideoOptions& options, std::string& reason);
  // The machine's clock has moved to `now`: one frame per boundary crossed since the last.
  void Advance(uint64_t now);
  // The closing frame and the held ones, then ffmpeg finishes the file. False with a reason
  // when it failed.
  bool Finish(std::string& reason);
  // Ends ffmpeg without finishing (after a signal or another output's failure).
  void Abandon() { ffmpeg_.Kill(); }

  bool Failed() const { return failed_; }
  const std::string& Failure() const { return failure_; }
  // The machine frames recorded (the video's own frames at the machine's rate).
  uint64_t Frames() const { return frames_; }
  uint64_t VideoFrames() const { return rate_ ? rate_->VideoFrames() : frames_; }
  uint64_t Conversions() const { return converter_ ? converter_->Conversions() : 0; }

 private:
  void Emit(uint64_t count);
  bool Write(const uint8_t* frame);
  static double FramesPerSecond();

  VideoOptions options_;
  std::unique_ptr<VideoFrameConverter> converter_;
  std::unique_ptr<FramePadder> padder_;        // set: the frame is wider than the picture
  std::unique_ptr<FrameRateConverter> rate_;   // set: not the machine's rate, or blended
  FfmpegPipe ffmpeg_;
  uint64_t lastBoundary_ = 0;
  uint64_t frames_ = 0;
  bool failed_ = false;
  std::string failure_;
  std::unique_ptr<ProgressLine> progress_;
};
