#include "host/headless/video_recorder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>


extern char** environ;

// ---- ffmpeg --------------------------------------------------------------------------------

std::string FindOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    std::string dir = rest.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

FfmpegPipe::~FfmpegPipe() {
  if (fd_ >= 0 || child_ > 0) Finish();
}

bool FfmpegPipe::Start(const std::string& program, const std::vector<std::string>& arguments,
                       std::string& reason) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    reason = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // A roomier pipe lets ffmpeg and the machine run side by side with fewer hand-overs.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  const int error = posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (error != 0) {
    close(fds[1]);
    child_ = -1;
    reason = "cannot start " + program + ": " + std::strerror(error);
    return false;
  }
  fd_ = fds[1];
  // A failing ffmpeg closes its end; that must be an error to report, not a signal that kills us.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

bool FfmpegPipe::Write(const uint8_t* data, size_t bytes) {
  while (bytes > 0) {
    const ssize_t written = write(fd_, data, bytes);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    bytes -= static_cast<size_t>(written);
  }
  return true;
}

int FfmpegPipe::Finish() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (child_ <= 0) return -1;
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FfmpegArguments(const VideoOptions& o) {
  const std::string size = std::to_string(o.Width) + "x" + std::to_string(o.Height);
  const std::string rate = std::to_string(VideoRateNumerator) + "/" + std::to_string(VideoRateDenominator);
  std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                "-f", "rawvideo", "-pix_fmt", o.Lossless ? "bgr0" : "yuv420p",
                                "-video_size", size, "-framerate", rate, "-i", "pipe:0",
                                "-i", o.AudioPath, "-map", "0:v:0", "-map", "1:a:0"};
  if (o.Lossless) {
    // Exact to the pixel and the sample: lossless H.264 on the RGB frames (FFV1 is exact too,
    // but a third as fast and ten times the size on this picture), FLAC at the card's rate.
    a.insert(a.end(), {"-c:v", "libx264rgb", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "bgr0",
                       "-c:a", "flac", "-f", "matroska"});
  } else {
    // What video sites take: H.264 High, 4:2:0, a key frame every two seconds, AAC at 48 kHz,
    // the index in front; the track's clock ticks in 1/125,875 s, so each frame is 1,796 ticks.
    a.insert(a.end(), {"-c:v", "libx264", "-preset", "superfast", "-crf", "18",
                       "-profile:v", "high", "-pix_fmt", "yuv420p", "-g", "140",
                       "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                       "-color_range", "tv", "-c:a", "aac", "-b:a", "192k", "-ar", "48000",
                       "-movflags", "+faststart", "-video_track_timescale",
                       std::to_string(VideoRateNumerator), "-f", "mp4"});
  }
  a.push_back(o.Path);
  return a;
}

// ---- The recorder ------------------------------------------------------------------------

bool VideoRecorder::Start(const VideoOptions& options, std::string& reason) {
  options_ = options;
  converter_ = std::make_unique<VideoFrameConverter>(
      options.Width, options.Height, options.Lossless ? VideoPixels::Bgr0 : VideoPixels::Yuv420);
  lastBoundary_ = 0;
  frames_ = 0;
  failed_ = false;
  started_ = lastProgress_ = std::chrono::steady_clock::now();
  return ffmpeg_.Start(options.Ffmpeg, FfmpegArguments(options), reason);
}

void VideoRecorder::Advance(uint64_t now) {
  const uint64_t boundary = now / pc::DotsPerFrame;
  if (boundary <= lastBoundary_) return;
  const uint64_t count = boundary - lastBoundary_;
  lastBoundary_ = boundary;
  Emit(count);
}

void VideoRecorder::Emit(uint64_t count) {
  if (failed_) return;
  const pc::DisplayView view = pc::Display();
  for (uint64_t i = 0; i < count; ++i) {
    // The VGA's blink counter runs on the frames it scans, delays or not; frame n (from 0)
    // is the one scanned after boundary n + 1. Repeats cost no conversion.
    const uint8_t* frame = converter_->Convert(view, BlinkPhaseOn(static_cast<uint32_t>(frames_ + 1)));
    if (!ffmpeg_.Write(frame, converter_->FrameBytes())) {
      failed_ = true;
      pc::RequestStop(2);  // no use running on: ffmpeg has said why on stderr
      return;
    }
    ++frames_;
  }
  if (options_.Progress) ShowProgress(false);
}

void VideoRecorder::ShowProgress(bool last) {
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - lastProgress_ < std::chrono::milliseconds(250)) return;
  lastProgress_ = now;
  const bool terminal = isatty(STDERR_FILENO);
  if (!terminal && !last) return;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  const double fps = seconds > 0 ? frames_ / seconds : 0;
  const double realTime = fps * VideoRateDenominator / VideoRateNumerator;
  std::fprintf(stderr, "%srovuruva-capture: frame %llu of %llu, %.0f frames/s, %.1fx real time",
               terminal ? "\r" : "", static_cast<unsigned long long>(frames_),
               static_cast<unsigned long long>(options_.ExpectedFrames), fps, realTime);
  if (last)
    std::fprintf(stderr, " (%llu drawn, the rest repeats)\n",
                 static_cast<unsigned long long>(converter_->Conversions()));
  std::fflush(stderr);
}

bool VideoRecorder::Finish(std::string& reason) {
  // The screen as the program left it: the frame after the last one the clock crossed.
  Emit(1);
  if (options_.Progress) ShowProgress(true);
  const int code = ffmpeg_.Finish();
  if (failed_ || code != 0) {
    reason = code < 0 ? "ffmpeg did not finish" : "ffmpeg failed with exit code " + std::to_string(code);
    return false;
  }
  return true;
}
