// rovuruva-capture: the intro on the headless machine, for shots, traces and recordings.
// It finds ROVURUVA.EXE as the intro's window does (host/common/dos_folder.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "control/startup.h"
#include "host/common/dos_folder.h"
#include "host/headless/capture_host.h"
#include "pc/host.h"

namespace {

FILE* TraceFile = nullptr;

void WriteTraceLine(const std::string& line) {
  std::fputs(line.c_str(), TraceFile);
  std::fputc('\n', TraceFile);
}

void Usage(FILE* out) {
  std::fputs(
      "usage: rovuruva-capture [options]\n"
      "Runs the intro without a window or sound device, as fast as the CPU allows.\n"
      "  --help, --version\n"
      "  --press KEY@N     deliver KEY (esc, space, enter or a letter) right after the N-th\n"
      "                    retrace (0: before the first); released 4 retraces later\n"
      "  --trace FILE      write the presentation's events as JSON lines\n"
      "  --shot N:FILE     write the picture shown when the N-th retrace wait returns (PNG);\n"
      "                    end:FILE the one left on the screen when the program has ended\n"
      "  --text FILE       write the final text screen as 4,000 raw bytes\n"
      "  --wav FILE        write the music as the chosen driver plays it, in step with the\n"
      "                    picture (WAV in the card's own format)\n"
      "  --video FILE      record the whole run, picture and sound, through ffmpeg: H.264 and\n"
      "                    AAC in MP4 (one frame per retrace, 25,175,000/359,200 a second)\n"
      "  --lossless        with --video: lossless H.264 and FLAC in Matroska, exact to the pixel\n"
      "  --size WxH        with --video: the 4:3 frame size (default 1280x960)\n"
      "  --stop-after N    end the run after N retraces, with exit code 0\n"
      "  --seed N          seed the random generator with N\n",
      out);
}

// "1280x960" (or with a multiplication sign): even sides, 4:3, 320x240 at least.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t at = text.find('x');
  size_t skip = 1;
  if (at == std::string::npos) {
    at = text.find("\u00d7");
    skip = std::strlen("\u00d7");
  }
  if (at == std::string::npos || at == 0) return false;
  const std::string w = text.substr(0, at), h = text.substr(at + skip);
  if (w.empty() || h.empty() || w.size() > 5 || h.size() > 5) return false;
  for (char c : w + h)
    if (c < '0' || c > '9') return false;
  width = std::atoi(w.c_str());
  height = std::atoi(h.c_str());
  return width % 2 == 0 && height % 2 == 0 && width * 3 == height * 4 && width >= 320;
}

// The first of the two runs: the same intro with the same keys and seed, headless and fast,
// for its sound track and its length. Returns the machine time at which it ended.
uint64_t RecordSoundTrack(const CaptureHost& script, const pc::MachineSettings& settings,
                          const std::string& wavPath, std::string& reason) {
  CaptureHost run;
  run.Keys = script.Keys;
  run.StopAfter = script.StopAfter;
  run.RecordSound = true;
  pc::RunProgram(IntroMain, run, settings);
  const uint64_t end = pc::Now();
  // The track lasts as long as the picture, closing frame and all.
  if (!run.Sound.WriteRun(wavPath, VideoFramesOfRun(end) * pc::DotsPerFrame, reason)) return 0;
  return end;
}

bool ParseNumber(const char* text, uint32_t& value) {
  if (!*text) return false;
  char* end = nullptr;
  const unsigned long parsed = std::strtoul(text, &end, 10);
  if (*end || parsed > 0xFFFFFFFFul) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CaptureHost host;
  pc::MachineSettings settings;
  const DosFolder dosFolder = ChooseDosFolder(ThisProcessPlaces());
  settings.Directory = dosFolder.Folder.string();
  std::string tracePath, textPath, wavPath, endShotPath;
  VideoOptions video;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--help") {
      Usage(stdout);
      return 0;
    }
    if (option == "--version") {
      std::puts("rovuruva-capture " ROVURUVA_VERSION);
      return 0;
    }
    if (option == "--lossless") {
      video.Lossless = true;
      continue;
    }
    if (!hasValue) {
      std::fprintf(stderr, "rovuruva-capture: %s needs a value\n", option.c_str());
      Usage(stderr);
      return 2;
    }
    const char* value = argv[++i];
    if (option == "--press") {
      ScriptedKey key;
      if (!ParseScriptedKey(value, key)) {
        std::fprintf(stderr, "rovuruva-capture: --press takes KEY@N, not '%s'\n", value);
        return 2;
      }
      host.Keys.Add(key);
    } else if (option == "--trace") {
      tracePath = value;
    } else if (option == "--shot") {
      const char* colon = std::strchr(value, ':');
      uint32_t retrace = 0;
      if (colon && colon[1] && std::string(value, colon) == "end") {
        endShotPath = colon + 1;
      } else if (!colon || !ParseNumber(std::string(value, colon).c_str(), retrace) || !colon[1]) {
        std::fprintf(stderr, "rovuruva-capture: --shot takes N:FILE.png or end:FILE.png, not '%s'\n", value);
        return 2;
      } else {
        host.Shots[retrace] = colon + 1;
      }
    } else if (option == "--text") {
      textPath = value;
    } else if (option == "--wav") {
      wavPath = value;
      host.RecordSound = true;
    } else if (option == "--video") {
      video.Path = value;
    } else if (option == "--size") {
      if (!ParseSize(value, video.Width, video.Height)) {
        std::fprintf(stderr, "rovuruva-capture: --size takes a 4:3 size with even sides, 320x240 or "
                             "more, such as 1280x960, not '%s'\n", value);
        return 2;
      }
    } else if (option == "--stop-after") {
      if (!ParseNumber(value, host.StopAfter) || host.StopAfter == 0) {
        std::fprintf(stderr, "rovuruva-capture: --stop-after takes a number of retraces above 0\n");
        return 2;
      }
    } else if (option == "--seed") {
      if (!ParseNumber(value, settings.Seed)) {
        std::fprintf(stderr, "rovuruva-capture: --seed takes a number\n");
        return 2;
      }
      settings.Seeded = true;
    } else {
      std::fprintf(stderr, "rovuruva-capture: unknown option %s\n", option.c_str());
      Usage(stderr);
      return 2;
    }
  }

  if (video.Lossless && video.Path.empty()) {
    std::fprintf(stderr, "rovuruva-capture: --lossless goes with --video FILE\n");
    return 2;
  }

  // The video takes two runs of the same presentation: the sound track first, then the
  // picture, fed to ffmpeg as it is made, with the track as its second input. The seed is
  // fixed for both, so the swarm is the same.
  VideoRecorder recorder;
  std::string trackPath;
  uint64_t runEnd = 0;
  if (!video.Path.empty()) {
    video.Ffmpeg = FindOnPath("ffmpeg");
    if (video.Ffmpeg.empty()) {
      std::fprintf(stderr,
                   "rovuruva-capture: --video needs ffmpeg, and there is none on PATH.\n"
                   "On Debian: apt-get install ffmpeg\n");
      return 2;
    }
    if (!settings.Seeded) {
      settings.Seed = std::random_device{}();
      settings.Seeded = true;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rovuruva-sound-XXXXXX.wav";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemps(buffer.data(), 4);
    if (fd < 0) {
      std::fprintf(stderr, "rovuruva-capture: cannot make a temporary file for the sound track\n");
      return 2;
    }
    close(fd);
    trackPath = buffer.data();
    std::string reason;
    runEnd = RecordSoundTrack(host, settings, trackPath, reason);
    if (runEnd == 0) {
      std::fprintf(stderr, "rovuruva-capture: cannot write the sound track: %s\n", reason.c_str());
      std::filesystem::remove(trackPath);
      return 2;
    }
    video.AudioPath = trackPath;
    video.ExpectedFrames = VideoFramesOfRun(runEnd);
    if (!recorder.Start(video, reason)) {
      std::fprintf(stderr, "rovuruva-capture: %s\n", reason.c_str());
      std::filesystem::remove(trackPath);
      return 2;
    }
    host.Video = &recorder;
  }

  if (!tracePath.empty()) {
    TraceFile = std::fopen(tracePath.c_str(), "w");
    if (!TraceFile) {
      std::fprintf(stderr, "rovuruva-capture: cannot write %s\n", tracePath.c_str());
      return 2;
    }
    pc::SetTraceSink(WriteTraceLine);
  }

  const int exitCode = pc::RunProgram(IntroMain, host, settings);

  if (host.Video) {
    host.Video = nullptr;
    std::string reason;
    const bool sameRun = pc::Now() == runEnd;
    const bool written = recorder.Finish(reason);
    std::filesystem::remove(trackPath);
    if (!written) {
      std::fprintf(stderr, "rovuruva-capture: cannot write %s: %s\n", video.Path.c_str(), reason.c_str());
      return 2;
    }
    if (!sameRun || recorder.Frames() != video.ExpectedFrames) {
      std::fprintf(stderr, "rovuruva-capture: the picture's run differed from the sound's "
                           "(%llu frames, %llu expected)\n",
                   static_cast<unsigned long long>(recorder.Frames()),
                   static_cast<unsigned long long>(video.ExpectedFrames));
      return 2;
    }
  }

  for (const std::string& line : host.ConsoleLines()) std::printf("%s\n", line.c_str());
  ReportMissingProgram("rovuruva-capture", dosFolder, exitCode);
  if (TraceFile) {
    pc::SetTraceSink(nullptr);
    std::fclose(TraceFile);
  }
  if (!textPath.empty()) {
    FILE* text = std::fopen(textPath.c_str(), "wb");
    if (!text || std::fwrite(pc::Display().Text, 1, pc::TextBytes, text) != pc::TextBytes) {
      std::fprintf(stderr, "rovuruva-capture: cannot write %s\n", textPath.c_str());
      if (text) std::fclose(text);
      return 2;
    }
    std::fclose(text);
  }
  if (!endShotPath.empty()) {
    // The screen the program leaves behind, as a window keeps showing it after the end.
    std::string reason;
    if (!WriteShot(endShotPath, pc::RetraceCount(), reason)) {
      std::fprintf(stderr, "rovuruva-capture: cannot write shot %s: %s\n", endShotPath.c_str(), reason.c_str());
      return 2;
    }
  }
  if (!wavPath.empty()) {
    std::string reason;
    // After a run-time error the intro's own exit code says what happened.
    if (!host.Sound.Started() && exitCode != 0) return exitCode;
    if (!host.Sound.Started()) {
      std::fprintf(stderr, "rovuruva-capture: no music played (set ULTRASND or BLASTER)\n");
      return 2;
    }
    if (!host.Sound.Write(wavPath, reason)) {
      std::fprintf(stderr, "rovuruva-capture: cannot write %s: %s\n", wavPath.c_str(), reason.c_str());
      return 2;
    }
  }
  if (!host.Failure.empty()) {
    std::fprintf(stderr, "rovuruva-capture: cannot write shot %s\n", host.Failure.c_str());
    return 2;
  }
  return exitCode;
}
