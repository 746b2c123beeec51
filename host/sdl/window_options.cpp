/*
 * Turns the window's settings and command line into one WindowOptions, and that back into settings
 * to keep. ApplySettings copies the values a settings file holds, and ParseWindowOptions then
 * writes over them, with TakeWindowOption as the callback of the walk; called the other way round,
 * the file would win over the command line. SettingsOfOptions makes the return trip for saving.
 * WindowUsage builds the help text from the shared tables of options, keys and settings.
 */
#include "host/sdl/window_options.h"

#include "host/common/options/command_line.h"
#include "host/common/options/option_text.h"
#include "host/common/options/option_table.h"
#include "host/common/watching/viewer_keys.h"

namespace {

// One option of the window with its value; "" when taken, else the line refusing it.
std::string TakeWindowOption(const KnownOption& known, const std::string& value, WindowOptions& options) {
  // `number` holds a value until its range is checked, so a refused Volume or StartPage leaves the
  // option as it was. Switches without a value leave `taken` true and are not refused here.
  uint32_t number = 0;
  bool taken = true;
  switch (static_cast<OptionId>(known.Id)) {
    case OptionId::Fullscreen: options.Fullscreen = true; break;
    case OptionId::Osd: options.Osd = false; break;
    case OptionId::Mute: options.Muted = true; break;
    case OptionId::NoConfig: options.NoConfig = true; break;
    case OptionId::Window: taken = ParseWindowSize(value, options.Width, options.Height); break;
    case OptionId::Card: taken = ParseCardChoice(value, options.Card); break;
    case OptionId::Scaler: taken = ParseScaling(value, options.Scaler); break;
    case OptionId::Renderer: taken = ParseRendererRequest(value, options.Renderer); break;
    case OptionId::Present: taken = ParsePresentMode(value, options.Present); break;
    case OptionId::FullscreenMode: taken = ParseFullscreenMode(value, options.FullscreenDisplayMode); break;
    case OptionId::SaveRun: options.SaveRun = value; break;
    case OptionId::Run: options.RunFile = value; break;
    case OptionId::Volume:
      taken = ParseNumberWithin(value, 0, 100, number);
      if (taken) options.Volume = static_cast<int>(number);
      break;
    case OptionId::Seed:
      taken = ParseUint32(value, options.Seed);
      // `Seeded` tells a given seed of 0 from no seed at all, and once true it is not cleared by a
      // later refused value.
      options.Seeded = options.Seeded || taken;
      break;
    case OptionId::StartPage:
      taken = ParseNumberWithin(value, 1, 30, number);
      if (taken) options.StartPage = static_cast<int>(number);
      break;
    default: break;  // the table gives the window no other row
  }
  return taken ? "" : ValueRefusal(known, value);
}

}  // namespace

bool ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options, std::string& error) {
  // The words for Renderer and FullscreenMode are supplied from here; the table is built on the
  // first call and kept for later ones.
  static const std::vector<KnownOption> table =
      ProgramOptions(OptionProgram::Window, {{OptionId::Renderer, RendererRequestWords()}, {OptionId::FullscreenMode, FullscreenModeWords()}});
  // Values go straight into `options` as the walk meets them, so after a refusal the ones taken
  // earlier may already be set: go by the return value before using them.
  const CommandLineWalk walk = WalkCommandLine(
      args, table,
      [&options](const KnownOption& known, const std::string& value) { return TakeWindowOption(known, value, options); });
  options.Help = walk.Asked == Answer::Help;
  options.Version = walk.Asked == Answer::Version;
  error = walk.Refusal;
  return error.empty();
}

// A setting that is absent leaves its option alone, so the defaults survive a file that holds only
// some of the keys.
void ApplySettings(const Settings& settings, WindowOptions& options) {
  if (settings.Card) options.Card = *settings.Card;
  if (settings.Volume) options.Volume = *settings.Volume;
  if (settings.Muted) options.Muted = *settings.Muted;
  if (settings.Scaler) options.Scaler = *settings.Scaler;
  // The size is taken as a pair: a file with a width of 800 and no height changes neither, rather
  // than mixing 800 with the default height.
  if (settings.Width && settings.Height) {
    options.Width = *settings.Width;
    options.Height = *settings.Height;
  }
  if (settings.Fullscreen) options.Fullscreen = *settings.Fullscreen;
  if (settings.Osd) options.Osd = *settings.Osd;
  if (settings.Present) options.Present = *settings.Present;
}

Settings SettingsOfOptions(const WindowOptions& options) {
  Settings s;
  // FromEnvironment is the default and not a choice, so Card stays unset, and ApplySettings will
  // leave that default in place when these settings are read again.
  if (options.Card != CardChoice::FromEnvironment) s.Card = options.Card;
  s.Volume = options.Volume;
  s.Muted = options.Muted;
  s.Scaler = options.Scaler;
  s.Width = options.Width;
  s.Height = options.Height;
  s.Fullscreen = options.Fullscreen;
  s.Present = options.Present;
  return s;
}

namespace {

// The program's name and where it looks for the intro's file, as each system has them (on
// Windows the window program is rovuruva-window.exe, and nothing is installed).
#ifdef _WIN32
constexpr const char* UsageAndLookup =
    "usage: rovuruva-window [options]\n"
    "ROVURUVA.EXE is looked up in ROVURUVA_DIR, else the current folder, the data folder beside\n"
    "the program and the program's own folder. Esc ends the presentation.\n";
#else
constexpr const char* UsageAndLookup =
    "usage: rovuruva [options]\n"
    "ROVURUVA.EXE is looked up in ROVURUVA_DIR, else the current folder, the installed data\n"
    "folder and the program's own folder. Esc ends the presentation.\n";
#endif

}  // namespace

std::string WindowUsage() {
  std::string text = std::string(UsageAndLookup) +
      "ULTRASND (Gravis Ultrasound) or BLASTER (Sound Blaster 1.xx) in the environment turns\n"
      "the music on; with neither the intro runs silent.\n"
      "\n"
      "Options:\n" +
      OptionHelp(OptionProgram::Window) +
      "\n"
      "Keys (the window's own; every other key goes to the intro):\n";
  for (const std::string& line : ViewerKeyLines(22)) text += "  " + line + "\n";
  text += "Pictures and saved runs (rovuruva-run-N.txt) go to the XDG Pictures folder (or the\n"
          "current one), named by the retrace.\n";
#ifdef _WIN32
  text += "Settings stay in %APPDATA%\\rovuruva\\rovuruva.conf:\n";
#else
  text += "Settings stay in $XDG_CONFIG_HOME/rovuruva/rovuruva.conf (else ~/.config/rovuruva/):\n";
#endif
  std::string keys;
  const std::vector<const OptionRow*> kept = SettingRows();
  // Joins the keys as prose. Of three keys a, b and c, index 0 gets no separator, index 1 gets a
  // comma and index 2, the last, gets " and ", which gives "a, b and c". Index 0 is tested first,
  // so a single key stands alone.
  for (size_t i = 0; i < kept.size(); ++i) keys += (i == 0 ? "" : i + 1 == kept.size() ? " and " : ", ") + kept[i]->Key;
  text += keys + " as 'key = value' lines; the\n"
          "options override them for the run, and what the keys changed is written back when\n"
          "the window ends.\n";
  return text;
}
