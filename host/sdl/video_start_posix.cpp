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

}  // namespace

// The intro reads keys as scan codes, never as text: the text input method of the user's
// locale, whose compose table takes longer to read than the whole first frame, serves
// nothing here, so the display is opened in the plain C locale.
int StartVideo() {
  ScopedVariable plainLocale("LC_ALL", "C");
  std::unique_ptr<ScopedVariable> noBus;
  if (!SessionBusThere()) noBus = std::make_unique<ScopedVariable>("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  return SDL_Init(SDL_INIT_VIDEO);
}
