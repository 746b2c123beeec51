// Where the window's pictures go: the desktop's Pictures folder (XDG_PICTURES_DIR, ~/Pictures, the
// Pictures known folder), or the folder the program was started from when there is none
// (pictures_folder_posix.cpp, pictures_folder_windows.cpp).
#pragma once

#include <string>

std::string PicturesFolder();
