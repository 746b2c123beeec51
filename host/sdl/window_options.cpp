#include "host/sdl/window_options.h"

#include "host/common/options/command_line.h"
#include "host/common/options/option_text.h"
#include "host/sdl/viewer_keys.h"

namespace {

// The window's options and what each value is, as the refusals say it.
const std::vector<KnownOption>& WindowOptionTable() {
  static const std::vector<KnownOption> table = {
      {"--fullscreen", OptionKind::Flag, ""},
      {"--mute", OptionKind::Flag, ""},
      {"--no-config", OptionKind::Flag, ""},
      {"--no-osd", OptionKind::Flag, ""},
      {"--window", OptionKind::Valued, WindowSizeWords},
      {"--card", OptionKind::Valued, CardChoiceWords()},
      {"--volume", OptionKind::Valued, "0 to 100"},
      {"--seed", OptionKind::Valued, Uint32Words},
      {"--scaler", OptionKind::Valued, ScalingWords()},
      {"--start-page", OptionKind::Valued, "a page from 1 to 30"},
      {"--renderer", OptionKind::Valued, RendererRequestWords()},
      {"--save-run", OptionKind::Valued, "a file name"},
  };
  return table;
}

// One option of the window with its value; "" when taken, else the line refusing it.
std::string TakeWindowOption(const KnownOption& known, const std::string& value, WindowOptions& options) {
  const std::string name = known.Name;
  uint32_t number = 0;
  bool taken = true;
  if (name == "--fullscreen") options.Fullscreen = true;
  else if (name == "--mute") options.Muted = true;
  else if (name == "--no-config") options.NoConfig = true;
  else if (name == "--no-osd") options.Osd = false;
  else if (name == "--window") taken = ParseWindowSize(value, options.Width, options.Height);
  else if (name == "--card") taken = ParseCardChoice(value, options.Card);
  else if (name == "--scaler") taken = ParseScaling(value, options.Scaler);
  else if (name == "--renderer") taken = ParseRendererRequest(value, options.Renderer);
  else if (name == "--save-run") options.SaveRun = value;
  else if (name == "--volume") {
    taken = ParseNumberWithin(value, 0, 100, number);
    if (taken) options.Volume = static_cast<int>(number);
  } else if (name == "--seed") {
    taken = ParseUint32(value, options.Seed);
    options.Seeded = options.Seeded || taken;
  } else if (name == "--start-page") {
    taken = ParseNumberWithin(value, 1, 30, number);
    if (taken) options.StartPage = static_cast<int>(number);
  }
  return taken ? "" : ValueRefusal(known, value);
}

}  // namespace

bool ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options, std::string& error) {
  const CommandLineWalk walk = WalkCommandLine(
      args, WindowOptionTable(),
      [&options](const KnownOption& known, const std::string& value) { return TakeWindowOption(known, value, options); });
  options.Help = walk.Asked == Answer::Help;
  options.Version = walk.Asked == Answer::Version;
  error = walk.Refusal;
  return error.empty();
}

void ApplySettings(const Settings& settings, WindowOptions& options) {
  if (settings.Card) options.Card = *settings.Card;
  if (settings.Volume) options.Volume = *settings.Volume;
  if (settings.Muted) options.Muted = *settings.Muted;
  if (settings.Scaler) options.Scaler = *settings.Scaler;
  if (settings.Width && settings.Height) {
    options.Width = *settings.Width;
    options.Height = *settings.Height;
  }
  if (settings.Fullscreen) options.Fullscreen = *settings.Fullscreen;
  if (settings.Osd) options.Osd = *settings.Osd;
}

Settings SettingsOfOptions(const WindowOptions& options) {
  Settings s;
  if (options.Card != CardChoice::FromEnvironment) s.Card = options.Card;
  s.Volume = options.Volume;
  s.Muted = options.Muted;
  s.Scaler = options.Scaler;
  s.Width = options.Width;
  s.Height = options.Height;
  s.Fullscreen = options.Fullscreen;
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
      "Options:\n"
      "  --fullscreen          start in full screen\n"
      "  --window WxH          the window's size (320x240 to 7680x5760; default 960x720)\n"
      "  --card gus|sb|none    the sound card, whatever the environment says\n"
      "  --volume 0-100        the sound's volume in per cent (default 100)\n"
      "  --mute                start with the sound off\n"
      "  --seed N              seed the random generator with N (the dot swarm's paths)\n"
      "  --scaler sharp|integer|nearest|crt|crt-mask\n"
      "                        sharp: whole-number enlargement, the rest smoothed, filling\n"
      "                        4:3 (default); integer: whole multiples only, black borders;\n"
      "                        nearest: plain nearest neighbour at 4:3; crt: a VGA monitor's\n"
      "                        400 scan lines once the picture is 1200 pixels high or more\n"
      "                        (sharp below); crt-mask: the same behind an aperture grille\n"
      "  --start-page N        start at page N (1 to 30)\n"
      "  --save-run FILE       when the window ends (Esc, closed, a signal) write the run it\n"
      "                        showed to FILE (seed, card, every key at its retrace), for\n"
      "                        rovuruva-capture to record exactly (F2 saves one any time)\n"
      "  --renderer auto|software|accelerated\n"
      "                        how the window draws: software is the plain path (the CPU\n"
      "                        draws, only changed rows go to the display); accelerated a\n"
      "                        graphics card's renderer, even one drawing on the CPU; auto\n"
      "                        (default) the card's only when it is a real one.\n"
      "                        ROVURUVA_REPORT=1 prints what was chosen and why\n"
      "  --no-osd              no on-screen display: no messages over the picture, no seek\n"
      "                        bar (the title still tells)\n"
      "  --no-config           neither read nor write the settings file\n"
      "  -h, --help, --version this text; the version\n"
      "\n"
      "Keys (the window's own; every other key goes to the intro):\n";
  for (const ViewerKeyHelp& key : ViewerKeys) {
    std::string line = "  " + std::string(key.Keys);
    line.resize(22, ' ');
    text += line + key.What + "\n";
  }
  text += "Pictures and saved runs (rovuruva-run-N.txt) go to the XDG Pictures folder (or the\n"
          "current one), named by the retrace.\n";
#ifdef _WIN32
  text += "Settings stay in %APPDATA%\\rovuruva\\rovuruva.conf:\n";
#else
  text += "Settings stay in $XDG_CONFIG_HOME/rovuruva/rovuruva.conf (else ~/.config/rovuruva/):\n";
#endif
  text += "card, volume, mute, scaler, window, fullscreen and osd as 'key = value' lines; the\n"
          "options override them for the run, and what the keys changed is written back when\n"
          "the window ends.\n";
  return text;
}
