// The refresh rate of the display a window is on, as SDL knows it, and the event that says
// the window has moved to another display (whose rate is then asked again).
#pragma once

#include <SDL.h>

// The display's refresh in hertz: the current mode's (the one a full-screen mode set), else
// the desktop's; 0 when SDL does not know (some drivers, a variable-refresh display).
int WindowDisplayHertz(SDL_Window* window);
// The refresh of display `displayIndex`, the same way.
int DisplayHertz(int displayIndex);

// True for the window event SDL sends when the window has moved to another display.
bool MovedToAnotherDisplay(const SDL_Event& event);
