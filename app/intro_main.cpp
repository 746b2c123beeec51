// rovuruva: the intro in a window, with its music, paced by the 70 Hz retrace clock.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "control/startup.h"
#include "host/common/dos_folder.h"
#include "host/common/terminal_dump.h"
#include "host/sdl/sdl_host.h"
#include "pc/host.h"

namespace {

constexpr const char* Version = "rovuruva " ROVURUVA_VERSION;

void Usage(FILE* out) {
  std::fputs(
      "usage: rovuruva [--help | --version]\n"
      "Esc ends the presentation. ROVURUVA.EXE is looked up in ROVURUVA_DIR when set, else in\n"
      "the current folder, the installed data folder and the program's own folder.\n"
      "ULTRASND (Gravis Ultrasound) or BLASTER (Sound Blaster 1.xx) in the environment turns\n"
      "the music on; with neither the intro runs silent. Alt+Enter or F11: full screen.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
      Usage(stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 && argc == 2) {
      std::puts(Version);
      return 0;
    }
    std::fprintf(stderr, "rovuruva: takes no arguments\n");
    Usage(stderr);
    return 2;
  }

  std::string why;
  std::unique_ptr<SdlHost> window = SdlHost::Open(why);
  if (!window) {
    std::fprintf(stderr,
                 "rovuruva: cannot open a window: %s\n"
                 "The intro needs a display (X11 or Wayland). Without one, rovuruva-capture\n"
                 "renders it: for example rovuruva-capture --press esc@900 --shot 400:shot.png\n",
                 why.c_str());
    return 1;
  }

  pc::MachineSettings settings;
  const DosFolder dosFolder = ChooseDosFolder(ThisProcessPlaces());
  settings.Directory = dosFolder.Folder.string();
  window->RestartClock();
  int exitCode = pc::RunProgram(IntroMain, *window, settings);
  if (window->SignalExitCode() != 0) exitCode = window->SignalExitCode();
  // After the credits the window stays until a key. A run-time error ends at once, as the
  // program did on DOS: its report is on the terminal already, and the exit code says it.
  else if (exitCode == 0 && !window->WindowClosed()) window->Linger();

  // The credits stay in the terminal too, as they would on the DOS screen. Not after an
  // early end: the report was printed when it happened, and once is enough.
  if (exitCode == 0 && isatty(STDOUT_FILENO)) DumpTextScreen(pc::Display().Text, stdout);
  ReportMissingProgram("rovuruva", dosFolder, exitCode);
  return exitCode;
}
