// Which display mode full screen takes: the desktop's (the window filling it, nothing
// changed), or with `native` a mode refreshing at the VGA's 70 Hz (720x400, 640x400 and the
// like) when the display lists one, so that every machine frame is one refresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FullscreenMode { Desktop, Native };

// "desktop" or "native"; false, `mode` untouched, for anything else.
bool ParseFullscreenMode(std::string_view text, FullscreenMode& mode);
const char* FullscreenModeName(FullscreenMode mode);
// What the option takes, for its refusal: "desktop or native".
std::string FullscreenModeWords();

// A display mode as SDL lists it.
struct ScreenMode {
  int Width = 0, Height = 0;
  int RefreshHertz = 0;  // 0: unknown
  int Index = 0;         // its place in SDL's list
  bool operator==(const ScreenMode&) const = default;
};

// The 70 Hz mode to take among `modes`, none when there is no mode at 70 Hz: 400 lines
// before any other height, then 720 wide before 640 before any other width, then the
// fewest pixels, then the first listed.
std::optional<ScreenMode> NativeScreenMode(const std::vector<ScreenMode>& modes);
