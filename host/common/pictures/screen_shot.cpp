#include "host/common/pictures/screen_shot.h"

#include <memory>
#include <vector>

#include "formats/png_file.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/picture_scaler.h"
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
    image.Pixels.resize(static_cast<size_t>(TextRasterWidth) * TextRasterHeight);
    RasterizeText(view, BlinkOnInFrame(frame), image.Pixels.data());
  }
  image.Palette.resize(256 * 3);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) image.Palette[3 * i + c] = WidenDacComponent(view.Dac[i][c]);
  return formats::WriteIndexedPng(path, image, reason);
}

bool WriteScaledShot(const std::string& path, uint64_t frame, Scaling scaling, int width, int height,
                     std::string& reason) {
  const pc::DisplayView view = pc::Display();
  auto shown = std::make_unique<IndexedFrame>();
  ComposeFrame(view, BlinkOnInFrame(frame), *shown);
  DacColours colours;
  colours.Update(view);
  const PictureRect place = FitPictureRect(scaling, shown->Width, shown->Height, width, height);
  std::vector<uint32_t> scaled(static_cast<size_t>(place.Width) * place.Height);
  PictureScaler scaler;
  scaler.Configure(scaling, shown->Width, shown->Height, place.Width, place.Height);
  scaler.Scale(shown->Pixels, colours.Table(), scaled.data(), place.Width);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < place.Height; ++y)
    for (int x = 0; x < place.Width; ++x) {
      const uint32_t pixel = scaled[static_cast<size_t>(y) * place.Width + x];
      uint8_t* out = &rgb[(static_cast<size_t>(y + place.Y) * width + x + place.X) * 3];
      out[0] = static_cast<uint8_t>(pixel >> 16);
      out[1] = static_cast<uint8_t>(pixel >> 8);
      out[2] = static_cast<uint8_t>(pixel);
    }
  return formats::WriteRgbPng(path, width, height, rgb, reason);
}

bool WriteShotShaped(const std::string& path, uint64_t frame, const ShotShape& shape, std::string& reason) {
  if (!shape.Scaled) return WriteShot(path, frame, reason);
  return WriteScaledShot(path, frame, shape.Scaler, shape.Width, shape.Height, reason);
}
