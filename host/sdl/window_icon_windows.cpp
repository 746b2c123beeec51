/*
 * Does nothing on Windows, so callers need no platform check.
 */
#include "host/sdl/window_icon.h"

void SetWindowIcon(SDL_Window*) {}
