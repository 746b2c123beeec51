// Full screen and back for the window, with or without a window manager: going full screen
// remembers the window's size and place, and coming back gives them back. On X the window is
// also sized to the screen by itself first, as a bare X server (no manager to take the
// full-screen request) would otherwise leave it at its old size while the picture is drawn for
// the screen's. The size to keep in the settings is always the windowed one.
#pragma once

#include <SDL.h>

class FullScreen {
 public:
  static bool IsFull(SDL_Window* window);
  // To full screen when windowed, back to the size and place it had before when full.
  void Toggle(SDL_Window* window);
  void Enter(SDL_Window* window);
  // To full screen in a display mode of its own (`mode`'s size and refresh); false, and the
  // window as it was, when the display does not take it.
  bool EnterMode(SDL_Window* window, const SDL_DisplayMode& mode);
  void Leave(SDL_Window* window);
  // The window's size out of full screen: the size now when windowed, else the remembered one
  // (false when the window started full screen with no size to go back to).
  bool WindowedSize(SDL_Window* window, int& width, int& height) const;

 private:
  bool remembered_ = false;
  int width_ = 0, height_ = 0, x_ = 0, y_ = 0;
};
