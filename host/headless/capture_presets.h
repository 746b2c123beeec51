// The capture tool's presets: each a set of its own options named for a job, put before the
// options given, which still win.
#pragma once

#include <string>
#include <vector>

struct CapturePreset {
  const char* Name;
  const char* Purpose;                 // what it is for, in --help
  std::vector<std::string> Arguments;  // as on the command line
};

const std::vector<CapturePreset>& CapturePresets();
// The preset of that name, or nullptr.
const CapturePreset* FindCapturePreset(const std::string& name);
// "upload or master": what --preset takes.
std::string CapturePresetWords();
