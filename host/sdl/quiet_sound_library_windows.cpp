#include "host/sdl/quiet_sound_library.h"

// Windows' sound devices report to the program only, never on the console.
void QuietSoundLibrary() {}
