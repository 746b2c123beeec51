#include "host/sdl/window_pictures.h"

#include <string>

#include "host/common/pictures/screen_shot.h"
#include "host/sdl/whole_file.h"

bool WriteWindowPictures(const std::string& folder, const std::string& name, uint64_t shown, Scaling scaling, int width,
                         int height, std::string& status) {
  const std::string inFolder = folder + "/";
  std::string reason, stem;
  auto writeShot = [&](const std::string& working) { return WriteShot(working, shown, reason); };
  if (!WriteNewWholeFile(inFolder, name, ".png", writeShot, stem, reason)) {
    status = "no picture: " + inFolder + name + ".png: " + reason;
    return false;
  }
  if (width <= 0 || height <= 0) {
    status = "picture " + stem + ".png in " + folder + "; the window has no room for its own";
    return true;
  }
  // Appended piece by piece: gcc 12 at -O3 warns (-Wrestrict) of "-" + a temporary string.
  std::string size = "-";
  size += std::to_string(width);
  size += 'x';
  size += std::to_string(height);
  std::string windowStem;
  auto writeWindow = [&](const std::string& working) {
    return WriteScaledShot(working, shown, scaling, width, height, reason);
  };
  if (!WriteNewWholeFile(inFolder, stem + size, ".png", writeWindow, windowStem, reason)) {
    status = "no picture: " + inFolder + stem + size + ".png: " + reason;
    return false;
  }
  // The second as a change of the first's name when it is one ("-640x480.png").
  const std::string second = windowStem == stem + size ? size : windowStem;
  status = "pictures " + stem + ".png and " + second + ".png in " + folder;
  return true;
}
