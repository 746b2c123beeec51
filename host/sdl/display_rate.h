// The refresh rate of the display a window is on, as SDL knows it, the event that says the
// window has moved to another display (whose rate is then asked again), and the modes SDL
// lists for a display, with the 70 Hz one full screen takes with `native` (fullscreen_mode.h).
#pragma once

#include <SDL.h>

#include <vector>

#include "host/sdl/fullscreen_mode.h"

// The display's refresh in hertz: the current mode's (the one a full-screen mode set), else
// the desktop's; 0 when SDL does not know (some drivers, a variable-refresh display).
int WindowDisplayHertz(SDL_Window* window);
// The refresh of display `displayIndex`, the same way.
int DisplayHertz(int displayIndex);

// True for the window event SDL sends when the window has moved to another display.
bool MovedToAnotherDisplay(const SDL_Event& event);

// The modes SDL lists for display `displayIndex`.
std::vector<ScreenMode> ListedScreenModes(int displayIndex);
// SDL's mode for NativeScreenMode over display `displayIndex`'s list; false when it has none
// at 70 Hz (full screen then takes the desktop's mode).
bool NativeDisplayMode(int displayIndex, SDL_DisplayMode& mode);
