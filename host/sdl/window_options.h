// The window's command line: how the viewer wants to watch. The intro's own command line (as
// DOS would hand it over) stays empty whatever is given here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/options/card_choice.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/sdl/settings_file.h"
#include "host/sdl/fullscreen_mode.h"
#include "host/sdl/renderer_choice.h"
#include "host/common/watching/presentation.h"

struct WindowOptions {
  bool Help = false;
  bool Version = false;
  bool Fullscreen = false;
  int Width = DefaultWindowWidth, Height = DefaultWindowHeight;
  CardChoice Card = CardChoice::FromEnvironment;
  int Volume = 100;  // per cent
  bool Muted = false;
  bool Seeded = false;
  uint32_t Seed = 0;
  Scaling Scaler = Scaling::Sharp;
  int StartPage = 0;  // 1 to 30; 0: from the start
  RendererRequest Renderer = RendererRequest::Auto;  // the way of drawing (renderer_choice.h)
  PresentMode Present = PresentMode::Auto;  // how the display's refreshes show the frames
  FullscreenMode FullscreenDisplayMode = FullscreenMode::Desktop;  // the display's mode in full screen
  bool NoConfig = false;  // the settings file neither read nor written
  bool Osd = true;        // the on-screen display (--no-osd, the setting osd = off)
  std::string SaveRun;  // --save-run: where the run goes when the window ends ("" none)
  std::string RunFile;  // --run: the run file to watch ("" none)
};

// Options as "--name value" or "--name=value", walked as the capture tool's are
// (host/common/options/command_line.h): --help and --version answer at once. False with a one-line
// reason naming the option when one is unknown, lacks its value or has a wrong one.
bool ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& options, std::string& error);

// The settings file's values as the options a command line then goes over.
void ApplySettings(const Settings& settings, WindowOptions& options);
// What the options set that the settings file keeps.
Settings SettingsOfOptions(const WindowOptions& options);

// What --help prints: every option and every key of the window.
std::string WindowUsage();
