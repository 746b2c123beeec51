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
#include "pc/host.h"

// ffmpeg on the other end of a pipe: our frames on its standard input.
class FfmpegPipe {
 public:
  ~FfmpegPipe();
  // Starts `program` with `arguments` (argv[1..]); false with a reason when it cannot.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             std::string& reason);
  // False once ffmpeg has stopped reading (it has failed; its own message is on stderr).
  bool Write(const uint8_t* data, size_t bytes);
  // Closes the pipe and waits; ffmpeg's exit code, or -1 when it did not exit normally.
  int Finish();

 private:
  int fd_ = -1;
  pid_t child_ = -1;
};

// The directory entry of `program` on PATH, or "" when there is none.
std::string FindOnPath(const std::string& program);

struct VideoOptions {
  std::string Path;        // the video file
  std::string AudioPath;   // the run's sound track (WAV), the second input
  int Width = 1280;
  int Height = 960;
  bool Lossless = false;   // lossless H.264 (RGB) and FLAC in Matroska; else H.264 and AAC in MP4
  uint64_t ExpectedFrames = 0;  // for the progress line
  bool Progress = true;    // a progress line on stderr
  std::string Ffmpeg = "ffmpeg";
};

// ffmpeg's arguments for these options: raw frames on stdin, the WAV as the second input.
std::vector<std::string> FfmpegArguments(const VideoOptions& options);

class VideoRecorder {
 public:
  bool Start(const VideoOptions& options, std::string& reason);
  // The machine's clock has moved to `now`: one frame per boundary crossed since the last.
  void Advance(uint64_t now);
  // The closing frame, then ffmpeg finishes the file. False with a reason when it failed.
  bool Finish(std::string& reason);

  bool Failed() const { return failed_; }
  uint64_t Frames() const { return frames_; }
  uint64_t Conversions() const { return converter_ ? converter_->Conversions() : 0; }

 private:
  void Emit(uint64_t count);
  void ShowProgress(bool last);

  VideoOptions options_;
  std::unique_ptr<VideoFrameConverter> converter_;
  FfmpegPipe ffmpeg_;
  uint64_t lastBoundary_ = 0;
  uint64_t frames_ = 0;
  bool failed_ = false;
  std::chrono::steady_clock::time_point started_, lastProgress_;
};
