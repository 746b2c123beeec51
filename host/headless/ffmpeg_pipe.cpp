/*
 * Feeds ffmpeg through a pipe and sees its process to an end. Write and Reap both loop, looking on
 * each turn for a pending stop signal and an expired limit, so a stuck ffmpeg is killed with a
 * reason given. Finish comes after the last Write, because it closes the pipe.
 */
#include "host/headless/ffmpeg_pipe.h"

#include <cstdio>
#include <cstdlib>

#include "host/common/stop_requests.h"

std::string FfmpegFileName(const std::string& path) {
  const size_t colon = path.find(':');
  const size_t separator = path.find_first_of("/\\");
  // A drive's name (C: followed by a separator) ffmpeg knows.
  const bool drive = colon == 1 && separator == 2;
  // ffmpeg would take the words before a colon for a protocol, so "12:30.mp4" becomes
  // "./12:30.mp4"; "C:/a.mp4" and "out/12:30.mp4" stay as they are.
  return colon != std::string::npos && colon < separator && !drive ? "./" + path : path;
}

std::chrono::milliseconds FfmpegPipe::StallLimit() {
  const char* shorter = std::getenv("ROVURUVA_FFMPEG_STALL_MS");
  if (shorter && *shorter) {
    const long ms = std::strtol(shorter, nullptr, 10);
    // strtol gives 0 for text that is no number, which falls through to the 30 seconds.
    if (ms > 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(30);
}

std::string FfmpegPipe::Seconds(std::chrono::milliseconds span) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", span.count() / 1000.0);
  return text;
}

bool FfmpegPipe::Write(const uint8_t* data, size_t bytes, std::string& reason) {
  if (!HasPipe()) {
    reason = "ffmpeg is not running";
    return false;
  }
  const auto limit = StallLimit();
  auto lastProgress = std::chrono::steady_clock::now();
  while (bytes > 0) {
    if (PendingStopExitCode() != 0) {
      reason = "interrupted";
      return false;
    }
    size_t written = 0;
    if (!WriteSome(data, bytes, written, reason)) return false;
    if (written > 0) {
      data += written;
      bytes -= written;
      // The limit runs from the last bytes taken, not from the start, so a slow encoder that keeps
      // reading is not ended.
      lastProgress = std::chrono::steady_clock::now();
      continue;
    }
    if (std::chrono::steady_clock::now() - lastProgress >= limit) {
      reason = "ffmpeg has taken nothing for " + Seconds(limit) + " and was ended";
      Kill();
      return false;
    }
    AwaitRoom();
  }
  return true;
}

std::string FfmpegPipe::StoppedReading() {
  int status = 0;
  std::string why;
  std::string reason = "ffmpeg stopped reading its input";
  // A child still running after two seconds is killed by Reap, and the reason then goes without an
  // exit status.
  if (Reap(status, std::chrono::seconds(2), why)) reason += " and " + DescribeExit(status);
  return reason;
}

// Waits up to `limit` for the child to end: true with its status; false, the child killed,
// when it did not or a stop signal came meanwhile.
bool FfmpegPipe::Reap(int& status, std::chrono::milliseconds limit, std::string& reason) {
  if (!HasChild()) {
    reason = "ffmpeg is not running";
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Asked before the deadline is checked, so a child that has already ended is reported as such
    // even when the time is up.
    const Wait wait = WaitForChild(status, reason);
    if (wait != Wait::Running) return wait == Wait::Ended;
    if (PendingStopExitCode() != 0) {
      reason = "interrupted";
      Kill();
      return false;
    }
    if (std::chrono::steady_clock::now() >= until) {
      reason = "ffmpeg did not finish within " + Seconds(limit) + " of its input's end and was ended";
      Kill();
      return false;
    }
  }
}

bool FfmpegPipe::Finish(std::string& reason) {
  // The closed pipe is the end of input that lets ffmpeg complete its file; waiting first would
  // only run into the limit.
  ClosePipe();
  int status = 0;
  if (!Reap(status, StallLimit(), reason)) return false;
  if (ExitedCleanly(status)) return true;
  reason = "ffmpeg " + DescribeExit(status);
  return false;
}
