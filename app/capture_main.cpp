// rovuruva-capture: the intro on the headless machine, for shots, traces and recordings.
// Run it from the folder that holds ROVURUVA.EXE, as the intro itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/startup.h"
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
      "  --press KEY@N     deliver KEY (esc, space, enter or a letter) right after the N-th\n"
      "                    retrace (0: before the first); released 4 retraces later\n"
      "  --trace FILE      write the presentation's events as JSON lines\n"
      "  --shot N:FILE     write the picture shown when the N-th retrace wait returns (PNG);\n"
      "                    end:FILE the one left on the screen when the program has ended\n"
      "  --text FILE       write the final text screen as 4,000 raw bytes\n"
      "  --wav FILE        write the music as the chosen driver plays it, in step with the\n"
      "                    picture (WAV in the card's own format)\n"
      "  --stop-after N    end the run after N retraces, with exit code 0\n"
      "  --seed N          seed the random generator with N\n",
      out);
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
  std::string tracePath, textPath, wavPath, endShotPath;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--help") {
      Usage(stdout);
      return 0;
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

  if (!tracePath.empty()) {
    TraceFile = std::fopen(tracePath.c_str(), "w");
    if (!TraceFile) {
      std::fprintf(stderr, "rovuruva-capture: cannot write %s\n", tracePath.c_str());
      return 2;
    }
    pc::SetTraceSink(WriteTraceLine);
  }

  const int exitCode = pc::RunProgram(IntroMain, host, settings);

  for (const std::string& line : host.ConsoleLines()) std::printf("%s\n", line.c_str());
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
