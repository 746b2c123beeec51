// images_sheet: contact sheets for judging the strip and the picture by eye, through the
// scene palette: each image scaled up three times, and the left part of the finished scene
// (grey area, picture at (5, 5), strip at columns 132-149 where the panel slide leaves it,
// panel colour beyond) scaled up twice.
//
//   images_sheet <palette.txt> <strip.png> <picture.png> <output folder>
#include <cstdio>
#include <string>

#include "formats/png_file.h"
#include "tools/common/diagnostics.h"
#include "tools/common/scene_palette.h"
#include "tools/images/image_rules.h"

namespace {

formats::IndexedImage Read(const std::string& path) {
  formats::IndexedImage image;
  std::string reason;
  if (!formats::ReadIndexedPng(path, image, reason)) toolkit::Fail(path, reason);
  return image;
}

formats::IndexedImage Scaled(const formats::IndexedImage& image, int factor) {
  formats::IndexedImage big;
  big.Width = image.Width * factor;
  big.Height = image.Height * factor;
  big.Palette = image.Palette;
  big.Pixels.resize(static_cast<size_t>(big.Width) * big.Height);
  for (int y = 0; y < big.Height; ++y) {
    for (int x = 0; x < big.Width; ++x) {
      big.Pixels[static_cast<size_t>(y) * big.Width + x] =
          image.Pixels[static_cast<size_t>(y / factor) * image.Width + x / factor];
    }
  }
  return big;
}

void Write(const std::string& path, const formats::IndexedImage& image) {
  std::string reason;
  if (!formats::WriteIndexedPng(path, image, reason)) toolkit::Fail(path, reason);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: images_sheet <palette.txt> <strip.png> <picture.png> <folder>\n");
    return 2;
  }
  std::vector<uint8_t> palette = toolkit::WidePalette(toolkit::ReadScenePalette(argv[1]));
  formats::IndexedImage strip = Read(argv[2]);
  formats::IndexedImage picture = Read(argv[3]);
  if (strip.Width != images::StripColumns || strip.Height != images::StripRows)
    toolkit::Fail(argv[2], "not 18 x 200");
  if (picture.Width != images::PictureColumns || picture.Height != images::PictureRows)
    toolkit::Fail(argv[3], "not 121 x 184");
  strip.Palette = palette;
  picture.Palette = palette;
  const std::string folder = argv[4];

  // The left part of the scene as the opening leaves it, up to a little of the panel.
  formats::IndexedImage scene;
  scene.Width = 180;
  scene.Height = 200;
  scene.Palette = palette;
  scene.Pixels.assign(static_cast<size_t>(scene.Width) * scene.Height, images::Grey);
  for (int y = 0; y < scene.Height; ++y) {
    for (int x = 0; x < scene.Width; ++x) {
      uint8_t& pixel = scene.Pixels[static_cast<size_t>(y) * scene.Width + x];
      if (x >= 150) pixel = images::Panel;
      else if (x >= 132) pixel = strip.Pixels[static_cast<size_t>(y) * strip.Width + (x - 132)];
    }
  }
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      uint8_t colour = picture.Pixels[static_cast<size_t>(y) * picture.Width + x];
      if (colour != images::Grey) scene.Pixels[static_cast<size_t>(y + 5) * scene.Width + x + 5] = colour;
    }
  }

  Write(folder + "/strip_x3.png", Scaled(strip, 3));
  Write(folder + "/picture_x3.png", Scaled(picture, 3));
  Write(folder + "/scene_left_x2.png", Scaled(scene, 2));
  return 0;
}
