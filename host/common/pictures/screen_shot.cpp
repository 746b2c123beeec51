/*
 * Copies the current display as palette indices, rasterizing text mode to 720x400 first, and
 * passes it with the widened DAC colours to the PNG writer, whose result goes straight back to the
 * caller.
 */
#include "host/common/pictures/screen_shot.h"

#include "formats/png_file.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/text_raster.h"
#include "pc/host.h"

bool WriteShot(const std::string& path, uint64_t frame, std::string& reason) {
  const pc::DisplayView view = pc::Display();
  formats::IndexedImage image;
  if (view.Mode == pc::GraphicsMode) {
    image.Width = 320;
    image.Height = 200;
    image.Pixels.assign(view.Graphics, view.Graphics + pc::GraphicsBytes);
  } else {
    image.Width = TextRasterWidth;
    image.Height = TextRasterHeight;
    // Sized beforehand because the rasterizer writes through a bare pointer.
    image.Pixels.resize(static_cast<size_t>(TextRasterWidth) * TextRasterHeight);
    RasterizeText(view, BlinkOnInFrame(frame), image.Pixels.data());
  }
  image.Palette.resize(256 * 3);
  // Entry i starts at 3 * i, so entry 2 fills bytes 6 to 8.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) image.Palette[3 * i + c] = WidenDacComponent(view.Dac[i][c]);
  return formats::WriteIndexedPng(path, image, reason);
}
