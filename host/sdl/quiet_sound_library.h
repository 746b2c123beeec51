// Keeping the system's sound library from talking on the terminal before SDL opens the audio
// (quiet_sound_library_posix.cpp, quiet_sound_library_windows.cpp).
#pragma once

void QuietSoundLibrary();
