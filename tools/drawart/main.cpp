// drawart: draws the torn-paper strip and the KALMO lettering by program and writes them as
// the editable art sources strip.png and picture.png (8-bit indexed, with the whole scene
// palette so they look right in any viewer). The build never runs it: it only compiles the
// PNGs, so an artist may retouch them by hand afterwards. Run it by hand from the top folder:
//
//   build/tools/drawart/drawart assets/palette.txt assets [tests/fixtures]
//
// With the third argument it also writes the damaged copies that the image compiler's tests
// must reject.
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/common/diagnostics.h"
#include "tools/drawart/art.h"
#include "tools/images/image_rules.h"

namespace {

void Write(const std::string& path, const formats::IndexedImage& image) {
  std::string reason;
  if (!formats::WriteIndexedPng(path, image, reason)) toolkit::Fail(path, reason);
}

// A truecolour PNG, for the fixture that must be turned away for not being indexed.
void WriteTrueColour(const std::string& path, const formats::IndexedImage& image) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) toolkit::Fail(path, "cannot create the file");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) toolkit::Fail(path, "cannot write the PNG file");
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.Width, image.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(image.Width) * 3);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      int colour = image.Pixels[static_cast<size_t>(y) * image.Width + x];
      for (int c = 0; c < 3; ++c) row[3 * x + c] = image.Palette[3 * colour + c];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

formats::IndexedImage WithPixel(formats::IndexedImage image, int x, int y, int colour) {
  image.Pixels[static_cast<size_t>(y) * image.Width + x] = static_cast<uint8_t>(colour);
  return image;
}

formats::IndexedImage WithoutLastRow(formats::IndexedImage image) {
  image.Height -= 1;
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  return image;
}

void WriteFixtures(const std::string& folder, const formats::IndexedImage& strip,
                   const formats::IndexedImage& picture) {
  Write(folder + "/strip_short.png", WithoutLastRow(strip));
  WriteTrueColour(folder + "/strip_truecolour.png", strip);
  Write(folder + "/strip_foreign_colour.png", WithPixel(strip, 5, 12, 20));
  Write(folder + "/strip_seam_colour.png", WithPixel(strip, images::StripColumns - 1, 40, 175));
  formats::IndexedImage noMark = strip;
  for (int y = 0; y < images::StripRows; ++y) {
    noMark = WithPixel(noMark, images::StripColumns - 1, y, images::Panel);
  }
  Write(folder + "/strip_no_seam_mark.png", noMark);
  // A second mark on the bottom row, below the one the drawing puts higher up.
  Write(folder + "/strip_second_seam_mark.png",
        WithPixel(strip, images::StripColumns - 1, images::StripRows - 1, images::SeamMark));
  Write(folder + "/picture_foreign_colour.png", WithPixel(picture, 100, 150, 70));
  Write(folder + "/picture_short.png", WithoutLastRow(picture));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: drawart <palette.txt> <assets folder> [<fixtures folder>]\n");
    return 2;
  }
  toolkit::ScenePalette palette = toolkit::ReadScenePalette(argv[1]);
  formats::IndexedImage strip = drawart::DrawStrip();
  formats::IndexedImage picture = drawart::DrawPicture(palette);
  strip.Palette = picture.Palette = toolkit::WidePalette(palette);
  // Never write a source that the image compiler would refuse.
  if (auto broken = images::CheckStrip(strip)) {
    toolkit::Fail("strip", broken->Y + 1, broken->X + 1, broken->Message);
  }
  if (auto broken = images::CheckPicture(picture)) {
    toolkit::Fail("picture", broken->Y + 1, broken->X + 1, broken->Message);
  }
  const std::string assets = argv[2];
  Write(assets + "/strip.png", strip);
  Write(assets + "/picture.png", picture);
  if (argc == 4) WriteFixtures(argv[3], strip, picture);
  return 0;
}
