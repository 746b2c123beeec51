#include "host/sdl/window_icon.h"

#include <SDL.h>

void SetWindowIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(WindowIconPixels), WindowIconSide, WindowIconSide, 32,
      WindowIconSide * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;  // a window without its icon is still the intro's window
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
