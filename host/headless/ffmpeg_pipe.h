// Starting ffmpeg and feeding it: the part of a recording that differs between systems
// (ffmpeg_pipe_posix.cpp, ffmpeg_pipe_windows.cpp; what they share in ffmpeg_pipe.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ffmpeg on the other end of a pipe: our frames on its standard input. A Ctrl+C at the
// terminal reaches only us, and we end it; it dies with us however we end. On POSIX systems
// it runs in a process group of its own; on Windows in a job that is killed when we close it.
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
  // The system's part: whether a child was started and not yet reaped, whether our end of
  // the pipe is open; our end of the pipe closed; a wait of about 10 ms for the child to end
  // (Ended with its status, Failed with a reason, else Running); whether a status is a clean
  // exit.
  // Writing: as much as the pipe takes now (perhaps nothing), false with a reason when
  // ffmpeg has gone or the write failed; a short wait for room after taking nothing.
  enum class Wait { Running, Ended, Failed };
  bool HasChild() const;
  bool HasPipe() const;
  bool WriteSome(const uint8_t* data, size_t bytes, size_t& written, std::string& reason);
  void AwaitRoom();
  // Ffmpeg has stopped reading: why, as far as its end tells.
  std::string StoppedReading();
  void ClosePipe();
  Wait WaitForChild(int& status, std::string& reason);
  static bool ExitedCleanly(int status);
  // "30 s", "0.2 s": a span in a reason.
  static std::string Seconds(std::chrono::milliseconds span);

#ifdef _WIN32
  void* pipe_ = nullptr;   // our end of ffmpeg's standard input
  void* child_ = nullptr;  // ffmpeg's process
  void* job_ = nullptr;    // the job that ends ffmpeg when we end
#else
  int fd_ = -1;
  int child_ = -1;         // ffmpeg's process id
#endif
};

// "exited with code 3", "was killed by signal 9 (Killed)": what a wait status (on Windows,
// an exit code) says.
std::string DescribeExit(int status);

// A file's name as ffmpeg's arguments give it: a relative name whose first part holds a colon
// ("a:b.mp4") would be taken for a protocol's, so it goes as "./a:b.mp4"; any other as it is
// ("-" stays standard output).
std::string FfmpegFileName(const std::string& path);

// The directory entry of `program` on PATH, or "" when there is none.
std::string FindOnPath(const std::string& program);
