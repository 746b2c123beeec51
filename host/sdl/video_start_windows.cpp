#include "host/sdl/video_start.h"

#include <SDL.h>

// Windows has neither an input method's compose table to read nor a bus to start.
int StartVideo() { return SDL_Init(SDL_INIT_VIDEO); }
