// The window's icon in the title bar, the task bar and the window switcher.
#pragma once

struct SDL_Window;

// On X11 and Wayland the window is given the 64-pixel icon drawn at build time
// (assets/icon/); on Windows the program's own icon resource, which holds every size drawn
// for it and which SDL gives each of its windows, is left in place.
void SetWindowIcon(SDL_Window* window);

// The 64-pixel icon as 4 bytes a pixel (red, green, blue, opacity), row after row: generated
// by tools/icons into the build's icons/window_icon.cpp.
extern const int WindowIconSide;
extern const unsigned char WindowIconPixels[];
