#include "host/sdl/quiet_sound_library.h"

#include <dlfcn.h>

namespace {

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// ALSA prints every step of its device search to the terminal (eight lines on a machine
// without a sound card). SDL loads the library itself when it opens the audio; loaded here
// first, the same library gets a handler that keeps quiet, and what failed reaches the user
// once, from SDL's own error.
void QuietSoundLibrary() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA: nothing to silence (the handle is kept for SDL's use)
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaMessage);
}
