// rovuruva: the intro in a window, with its music, paced by the 70 Hz retrace clock.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "control/startup.h"
#include "host/common/terminal_dump.h"
#include "host/sdl/sdl_host.h"
#include "pc/host.h"

namespace {

constexpr const char* Version = "rovuruva 1.0.0";

void Usage(FILE* out) {
  std::fputs(
      "usage: rovuruva [--renderer auto|software|accelerated] | --help | --version\n"
      "Run it from the folder that holds ROVURUVA.EXE. Esc ends the presentation.\n"
      "ULTRASND (Gravis Ultrasound) or BLASTER (Sound Blaster 1.xx) in the environment turns\n"
      "the music on; with neither the intro runs silent. Alt+Enter or F11: full screen.\n"
      "  --renderer auto         a graphics card's renderer when there is a real one, else the\n"
      "                          plain path (the default)\n"
      "  --renderer software     the plain path: drawn by the CPU, only changed rows sent\n"
      "  --renderer accelerated  the accelerated renderer, even one drawing on the CPU\n"
      "ROVURUVA_REPORT=1 prints the way of drawing chosen and why.\n",
      out);
}

struct Options {
  RendererRequest Renderer = RendererRequest::Auto;
};

// Returns -1 to go on, else the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts(Version);
      return 0;
    }
    std::string value;
    bool hasValue = false;
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    if (arg == "--renderer") {
      if (!hasValue && i + 1 < argc) {
        value = argv[++i];
        hasValue = true;
      }
      if (!hasValue) {
        std::fprintf(stderr, "rovuruva: --renderer needs a value: auto, software or accelerated\n");
        return 2;
      }
      if (!ParseRendererRequest(value, options.Renderer)) {
        std::fprintf(stderr, "rovuruva: --renderer %s: not auto, software or accelerated\n", value.c_str());
        return 2;
      }
      continue;
    }
    std::fprintf(stderr, "rovuruva: unknown option %s (try --help)\n", argv[i]);
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int code = ParseOptions(argc, argv, options); code >= 0) return code;

  std::string why;
  std::unique_ptr<SdlHost> window = SdlHost::Open(why, options.Renderer);
  if (!window) {
    std::fprintf(stderr,
                 "rovuruva: cannot open a window: %s\n"
                 "The intro needs a display (X11 or Wayland). Without one, rovuruva-capture\n"
                 "renders it: for example rovuruva-capture --press esc@900 --shot 400:shot.png\n",
                 why.c_str());
    return 1;
  }

  pc::MachineSettings settings;
  window->RestartClock();
  int exitCode = pc::RunProgram(IntroMain, *window, settings);
  // After the credits the window stays until a key. A run-time error ends at once, as the
  // program did on DOS: its report is on the terminal already, and the exit code says it.
  if (window->SignalExitCode() == 0 && exitCode == 0 && !window->WindowClosed()) window->Linger();
  // A signal during the run or while the credits wait for a key says how it ended.
  if (window->SignalExitCode() != 0) exitCode = window->SignalExitCode();

  // The credits stay in the terminal too, as they would on the DOS screen. Not after an
  // early end: the report was printed when it happened, and once is enough.
  if (exitCode == 0 && isatty(STDOUT_FILENO)) DumpTextScreen(pc::Display().Text, stdout);
  return exitCode;
}
