#include "host/sdl/window_options.h"

#include <cstdlib>

#include "host/common/option_text.h"
#include "host/sdl/viewer_keys.h"

namespace {

// A decimal number without sign or spaces, at most `largest`.
bool ParseNumber(const std::string& text, uint64_t largest, uint64_t& value) {
  uint32_t parsed = 0;
  if (!ParseUint32(text, parsed) || parsed > largest) return false;
  value = parsed;
  return true;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  uint32_t w = 0, h = 0;
  if (!ParseSizeText(text, w, h) || w > 16384 || h > 16384) return false;
  if (w < MinimumWindowWidth || h < MinimumWindowHeight) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

bool ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    const bool hasValue = SplitOptionValue(name, value);
    if (name == "-h") name = "--help";
    const bool flag = name == "--help" || name == "--version" || name == "--fullscreen" || name == "--mute" ||
                      name == "--no-config";
    if (flag) {
      if (hasValue) {
        error = name + " takes no value";
        return false;
      }
      if (name == "--help") options.Help = true;
      if (name == "--version") options.Version = true;
      if (name == "--fullscreen") options.Fullscreen = true;
      if (name == "--mute") options.Muted = true;
      if (name == "--no-config") options.NoConfig = true;
      continue;
    }
    const bool valued = name == "--window" || name == "--card" || name == "--volume" || name == "--seed" ||
                        name == "--scaler" || name == "--start-page" || name == "--renderer" ||
                        name == "--save-run";
    if (!valued) {
      error = name.rfind("-", 0) == 0 ? "unknown option " + name : "takes no arguments, only options (not '" + name + "')";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    uint64_t number = 0;
    if (name == "--window") {
      if (!ParseWindowSize(value, options.Width, options.Height)) {
        error = "--window takes WIDTHxHEIGHT, 320x240 at least, not '" + value + "'";
        return false;
      }
    } else if (name == "--card") {
      if (!ParseCardChoice(value, options.Card)) {
        error = "--card takes gus, sb or none, not '" + value + "'";
        return false;
      }
    } else if (name == "--volume") {
      if (!ParseNumber(value, 100, number)) {
        error = "--volume takes 0 to 100, not '" + value + "'";
        return false;
      }
      options.Volume = static_cast<int>(number);
    } else if (name == "--seed") {
      if (!ParseNumber(value, 0xFFFFFFFFu, number)) {
        error = "--seed takes a number from 0 to 4294967295, not '" + value + "'";
        return false;
      }
      options.Seeded = true;
      options.Seed = static_cast<uint32_t>(number);
    } else if (name == "--scaler") {
      if (!ParseScaling(value, options.Scaler)) {
        error = std::string("--scaler takes ") + ScalingWords + ", not '" + value + "'";
        return false;
      }
    } else if (name == "--start-page") {
      if (!ParseNumber(value, 30, number) || number < 1) {
        error = "--start-page takes a page from 1 to 30, not '" + value + "'";
        return false;
      }
      options.StartPage = static_cast<int>(number);
    } else if (name == "--save-run") {
      if (value.empty()) {
        error = "--save-run needs a file name";
        return false;
      }
      options.SaveRun = value;
    } else if (name == "--renderer") {
      if (!ParseRendererRequest(value, options.Renderer)) {
        error = "--renderer takes auto, software or accelerated, not '" + value + "'";
        return false;
      }
    }
  }
  return true;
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
      "  --window WxH          the window's size (320x240 at least; default 960x720)\n"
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
  text += "card, volume, mute, scaler, window and fullscreen as 'key = value' lines; the\n"
          "options override them for the run, and what the keys changed is written back when\n"
          "the window ends.\n";
  return text;
}
