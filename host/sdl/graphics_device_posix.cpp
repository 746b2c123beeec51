/*
 * Looks through the names in /dev/dri for a GPU's node without opening one; a folder that cannot
 * be opened counts as none.
 */
#include "host/sdl/graphics_device.h"

#include <dirent.h>

#include <cstring>

// A GPU's device node: /dev/dri/renderD* or /dev/dri/card*.
bool HasGraphicsDevice() {
  DIR* dir = opendir("/dev/dri");
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir))
    if (std::strncmp(entry->d_name, "renderD", 7) == 0 || std::strncmp(entry->d_name, "card", 4) == 0) found = true;
  closedir(dir);
  return found;
}
