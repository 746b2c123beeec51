// Starting SDL's video the quickest way the system allows (video_start_posix.cpp,
// video_start_windows.cpp).
#pragma once

// SDL_Init(SDL_INIT_VIDEO): 0, or SDL's error.
int StartVideo();
