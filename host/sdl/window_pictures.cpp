/*
 * Writes two PNG files for one frame: first the one WriteShot makes, then the window's view,
 * composed from the machine's display, scaled and set into an RGB image of the window's size. Both
 * go through WriteNewWholeFile, and the second name is built on the stem chosen for the first, so
 * the pair can be recognised. The two writers share `reason`, whose text ends up in `status` on
 * failure.
 */
#include "host/sdl/window_pictures.h"

#include <memory>
#include <vector>

#include "formats/png_file.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/watching/frame_clock.h"
#include "host/common/pictures/picture_scaler.h"
#include "host/common/pictures/screen_shot.h"
#include "host/common/pictures/text_raster.h"
#include "host/sdl/whole_file.h"
#include "host/sdl/sdl_presenter.h"
#include "pc/host.h"

bool WriteWindowPictures(const std::string& folder, const std::string& name, uint64_t shown, Scaling scaling, int width,
                         int height, std::string& status) {
  const std::string inFolder = folder + "/";
  std::string reason, stem;
  auto writeShot = [&](const std::string& working) { return WriteShot(working, shown, reason); };
  if (!WriteNewWholeFile(inFolder, name, ".png", writeShot, stem, reason)) {
    status = "no picture: " + inFolder + name + ".png: " + reason;
    return false;
  }
  // The first picture is already in place, so a window without area still counts as success; below
  // this point both sizes are above zero.
  if (width <= 0 || height <= 0) {
    status = "picture " + stem + ".png in " + folder + "; the window has no room for its own";
    return true;
  }
  const pc::DisplayView view = pc::Display();
  auto frame = std::make_unique<IndexedFrame>();
  ComposeFrame(view, BlinkOnInFrame(shown), *frame);
  DacColours colours;
  colours.Update(view);
  const SDL_Rect picture = FitPicture(scaling, frame->Width, frame->Height, width, height);
  // Rows lie picture.w pixels apart with no gap, as both the Scale call and the copying loop rely
  // on.
  std::vector<uint32_t> scaled(static_cast<size_t>(picture.w) * picture.h);
  PictureScaler scaler;
  scaler.Configure(scaling, frame->Width, frame->Height, picture.w, picture.h);
  scaler.Scale(frame->Pixels, colours.Table(), scaled.data(), picture.w);
  // Zero bytes are black, which is what the area around the fitted picture keeps.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < picture.h; ++y)
    for (int x = 0; x < picture.w; ++x) {
      const uint32_t pixel = scaled[static_cast<size_t>(y) * picture.w + x];
      // Moves each pixel by the picture's offset in the window: with a width of 640 and the
      // picture at x 0, y 40, its first pixel lands at byte (40 * 640 + 0) * 3 = 76800.
      uint8_t* out = &rgb[(static_cast<size_t>(y + picture.y) * width + x + picture.x) * 3];
      out[0] = static_cast<uint8_t>(pixel >> 16);
      out[1] = static_cast<uint8_t>(pixel >> 8);
      out[2] = static_cast<uint8_t>(pixel);
    }
  // Appended piece by piece: gcc 12 at -O3 warns (-Wrestrict) of "-" + a temporary string.
  std::string size = "-";
  size += std::to_string(width);
  size += 'x';
  size += std::to_string(height);
  std::string windowStem;
  auto writeWindow = [&](const std::string& working) { return formats::WriteRgbPng(working, width, height, rgb, reason); };
  // If the first picture became f-2, this asks for f-2-640x480; when that is taken too, the
  // counter follows the size, as in f-2-640x480-2.
  if (!WriteNewWholeFile(inFolder, stem + size, ".png", writeWindow, windowStem, reason)) {
    status = "no picture: " + inFolder + stem + size + ".png: " + reason;
    return false;
  }
  // The second as a change of the first's name when it is one ("-640x480.png").
  const std::string second = windowStem == stem + size ? size : windowStem;
  status = "pictures " + stem + ".png and " + second + ".png in " + folder;
  return true;
}
