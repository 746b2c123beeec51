/*
 * Answers what SDL knows of a display. A window is turned into a display index and that into a
 * rate, 0 meaning unknown at either step. For the modes, SDL's list is copied into ScreenModes,
 * NativeScreenMode chooses one, and its index fetches the full mode from SDL again.
 */
#include "host/sdl/display_rate.h"

int DisplayHertz(int displayIndex) {
  if (displayIndex < 0) return 0;
  SDL_DisplayMode mode;
  // A mode reported with a rate of 0 counts as no answer, so the desktop's is tried next.
  if (SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 0;
}

int WindowDisplayHertz(SDL_Window* window) {
  if (window == nullptr) return 0;
  return DisplayHertz(SDL_GetWindowDisplayIndex(window));
}

// SDL 2.0.18 and later send it (Debian's is 2.26); an older SDL never does, and the rate
// found at the start stays.
bool MovedToAnotherDisplay(const SDL_Event& event) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
  return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED;
#else
  (void)event;
  return false;
#endif
}

std::vector<ScreenMode> ListedScreenModes(int displayIndex) {
  std::vector<ScreenMode> modes;
  const int count = SDL_GetNumDisplayModes(displayIndex);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    // A mode SDL fails to describe is skipped, so a place in the vector can differ from SDL's; the
    // `i` stored with each entry stays right.
    if (SDL_GetDisplayMode(displayIndex, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate, i});
  }
  return modes;
}

bool NativeDisplayMode(int displayIndex, SDL_DisplayMode& mode) {
  const std::optional<ScreenMode> chosen = NativeScreenMode(ListedScreenModes(displayIndex));
  return chosen && SDL_GetDisplayMode(displayIndex, chosen->Index, &mode) == 0;
}
