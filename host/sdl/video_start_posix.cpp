#include "host/sdl/video_start.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// An environment variable set for a while, then put back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Without a session bus to talk to, the D-Bus library would start one (a program and a
// daemon that outlives us) just to find that no input method listens there.
bool SessionBusThere() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// Wayland's client library finds the compositor's socket in the session's runtime folder and,
// asked to connect without one, says so on stderr itself. Without a runtime folder (nor a
// socket handed over by the parent) no compositor can be reached: SDL is not to try.
bool WaylandReachable() {
  if (std::getenv("WAYLAND_SOCKET")) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && runtime[0] == '/';
}

// SDL's video drivers in its own order, without Wayland's.
std::string DriversBesideWayland() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

}  // namespace

// The intro reads keys as scan codes, never as text: the text input method of the user's
// locale, whose compose table takes longer to read than the whole first frame, serves
// nothing here, so the display is opened in the plain C locale.
int StartVideo() {
  ScopedVariable plainLocale("LC_ALL", "C");
  std::unique_ptr<ScopedVariable> noBus;
  if (!SessionBusThere()) noBus = std::make_unique<ScopedVariable>("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  if (!std::getenv("SDL_VIDEODRIVER") && !WaylandReachable())
    SDL_SetHint(SDL_HINT_VIDEODRIVER, DriversBesideWayland().c_str());
  return SDL_Init(SDL_INIT_VIDEO);
}
