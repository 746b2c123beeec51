/*
 * Switches a window in and out of full screen and keeps the windowed size and place for the way
 * back. Enter and EnterMode store them, Leave and WindowedSize read them, and `remembered_` says
 * whether they were ever stored. Whether the window is full is asked of SDL each time, so no flag
 * here can disagree with it.
 */
#include "host/sdl/full_screen.h"

#include <cstring>

namespace {

// Only X lets a window be sized to the screen by the program itself when no manager is there.
bool SizesItselfToTheScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

// SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test holds for both kinds of full
// screen.
bool FullScreen::IsFull(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

void FullScreen::Toggle(SDL_Window* window) {
  if (IsFull(window)) Leave(window);
  else Enter(window);
}

void FullScreen::Enter(SDL_Window* window) {
  if (IsFull(window)) return;
  // Read before the resizing below, after which SDL would give the screen's size.
  SDL_GetWindowSize(window, &width_, &height_);
  SDL_GetWindowPosition(window, &x_, &y_);
  remembered_ = true;
  SDL_Rect screen;
  if (SizesItselfToTheScreen() && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0) {
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
  }
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool FullScreen::EnterMode(SDL_Window* window, const SDL_DisplayMode& mode) {
  if (IsFull(window)) return true;
  // Kept in locals until both SDL calls succeed, so a refused mode leaves the remembered values
  // alone.
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_GetWindowPosition(window, &x, &y);
  if (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
    return false;
  width_ = width, height_ = height, x_ = x, y_ = y;
  remembered_ = true;
  return true;
}

void FullScreen::Leave(SDL_Window* window) {
  if (!IsFull(window)) return;
  SDL_SetWindowFullscreen(window, 0);
  if (!remembered_) return;
  // Needed after Enter on X, which had resized the window itself.
  SDL_SetWindowSize(window, width_, height_);
  SDL_SetWindowPosition(window, x_, y_);
}

bool FullScreen::WindowedSize(SDL_Window* window, int& width, int& height) const {
  if (!IsFull(window)) {
    SDL_GetWindowSize(window, &width, &height);
    return true;
  }
  width = width_;
  height = height_;
  return remembered_;
}
