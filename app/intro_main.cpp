// rovuruva: the intro in a window, with its music, paced by the 70 Hz retrace clock.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/console.h"
#include "control/startup.h"
#include "host/common/options/card_choice.h"
#include "host/common/files/dos_folder.h"
#include "host/common/options/option_text.h"
#include "host/common/files/output_file.h"
#include "host/common/files/output_guard.h"
#include "host/common/watching/replay_session.h"
#include "host/sdl/terminal_dump.h"
#include "host/common/watching/viewer.h"
#include "host/common/watching/viewer_host.h"
#include "host/sdl/saved_run.h"
#include "host/sdl/sdl_window.h"
#include "host/sdl/window_options.h"
#include "pc/host.h"

namespace {

constexpr const char* Version = "rovuruva " ROVURUVA_VERSION;

// The seed of a run nobody gave one: from the clock, as the intro's own would be.
uint32_t ClockSeed() { return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()); }

}  // namespace

int main(int argc, char** argv) {
  ConnectConsole();
  // The command line alone first (its faults, --help, --no-config), then over the settings.
  const std::vector<std::string> args(argv + 1, argv + argc);
  WindowOptions options;
  std::string error;
  if (!ParseWindowOptions(args, options, error)) {
    std::fprintf(stderr, "rovuruva: %s\n", ShownText(error).c_str());
    return 2;
  }
  const std::string settingsPath = options.NoConfig || options.Help || options.Version ? "" : SettingsPath();
  std::string fault;
  bool settingsUnreadable = false;  // named now, and left as it is at the end
  const Settings kept = LoadSettingsFile(settingsPath, fault, settingsUnreadable);
  if (!fault.empty()) std::fprintf(stderr, "rovuruva: %s\n", ShownText(fault).c_str());
  options = WindowOptions();
  ApplySettings(kept, options);
  ParseWindowOptions(args, options, error);
  if (options.Help) {
    std::fputs(WindowUsage().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::puts(Version);
    return 0;
  }
  PutCardInEnvironment(options.Card);
  const DosFolder dosFolder = ChooseDosFolder(ThisProcessPlaces());
  const std::filesystem::path introFile = dosFolder.Folder / DosProgramName;

  // The run's file is made (under a temporary name) before the window opens, so that a
  // folder that cannot take it is known at once; it is filled when the window ends.
  OutputFile savedRun;
  if (!options.SaveRun.empty()) {
    // Never over a file the window reads: the intro's, its settings, the program itself.
    const std::string clash = CheckOutputsApart({{"--save-run", options.SaveRun}},
                                                {introFile.string(), settingsPath, RunningProgramPath().string()});
    if (!clash.empty()) {
      std::fprintf(stderr, "rovuruva: %s\n", ShownText(clash).c_str());
      return 2;
    }
    std::string reason;
    savedRun.NeverWait();  // a FIFO nothing reads would hold the window up before it opens
    if (!RunFileTargetAllowed(options.SaveRun, introFile, reason) || !savedRun.Open(options.SaveRun, reason)) {
      std::fprintf(stderr, "rovuruva: --save-run: %s\n", ShownText(reason).c_str());
      return 2;
    }
  }

  std::string why;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(why, options.Renderer);
  if (!window) {
    std::fprintf(stderr,
                 "rovuruva: cannot open a window: %s\n"
                 "The intro needs a display (X11 or Wayland). Without one, rovuruva-capture\n"
                 "renders it: for example rovuruva-capture --press esc@900 --shot 400:shot.png\n",
                 ShownText(why).c_str());
    return 1;
  }

  window->Configure(options);
  // The run is replayed from its seed and input log whenever the viewer seeks.
  pc::MachineSettings settings;
  settings.Directory = dosFolder.Folder.string();
  ReplaySession session(options.Seeded ? options.Seed : ClockSeed());
  // The page starts take a whole run of their own: made only when a page is asked for, here
  // for the first frame, else between two runs at the first PgUp or PgDn.
  const auto findPages = [&session, &settings] { session.FindPages(IntroMain, settings); };
  Viewer viewer(session, *window, findPages);
  if (options.StartPage > 0) {
    findPages();
    if (static_cast<size_t>(options.StartPage) <= session.PageStarts().size())
      viewer.SeekToFrame(session.PageStarts()[options.StartPage - 1]);
  }
  ViewerHost host(viewer, *window);
  int exitCode = host.Run(IntroMain, settings);
  const int signalCode = window->SignalExitCode();
  if (signalCode != 0) exitCode = signalCode;
  // However the window ended: the run as it showed it, judged again first, as what has the
  // name now may be a file somebody put there while the window ran. A run that could not be
  // kept is a failure, and it wins over a clean end and over a signal's end alike (exit 1);
  // an error of the intro's own keeps its code, said first.
  if (savedRun.IsOpen()) {
    const std::string text = viewer.RunText();
    std::string reason;
    if (!RunFileTargetAllowed(options.SaveRun, introFile, reason) ||
        !savedRun.Write(text.data(), text.size(), reason) || !savedRun.Commit(reason)) {
      std::fprintf(stderr, "rovuruva: --save-run: %s\n", ShownText(reason).c_str());
      if (exitCode == 0 || exitCode == signalCode) exitCode = 1;
    }
  }

  // What the viewer changed stays for the next run, written into the file as it is now.
  if (!settingsPath.empty() && !settingsUnreadable) {
    const Settings changes = ChangedSettings(SettingsOfOptions(options), window->ViewerSettings());
    if (!SaveSettingsFile(settingsPath, changes, fault))
      std::fprintf(stderr, "rovuruva: the settings are not kept: %s\n", ShownText(fault).c_str());
  }

  // The credits stay in the terminal too, as they would on the DOS screen. Not after an
  // early end: the report was printed when it happened, and once is enough.
  if (exitCode == 0 && OutputIsTerminal()) DumpTextScreen(pc::Display().Text, stdout);
  ReportMissingProgram("rovuruva", dosFolder, exitCode);
  return exitCode;
}
