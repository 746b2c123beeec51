/*
 * Moves pictures between memory and PNG files through libpng. The indexed and red-green-blue paths
 * use its low-level interface, where an error jumps back to a setjmp point, and both kinds of
 * writing share WritePng. The alpha paths use the simplified png_image interface, which returns
 * failure instead of jumping. The file functions report failure as false with a reason, while
 * EncodeRgbaPng reports it as an empty vector.
 */
#include "formats/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace formats {

namespace {

// Lets unique_ptr close the file on every return. It drops the result of fclose, so the writers
// flush and check for themselves beforehand.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

// The picture is filled in step by step, so after a failure past the header it may hold part of
// the new file; use it only when the result is true.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& reason) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    reason = "cannot open the file";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One test covers both allocations, since info stays null when png is null.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    reason = "out of memory";
    return false;
  }
  // Errors in the libpng calls below land here instead of returning, so this must be set before
  // the first of them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    reason = "not a readable PNG file";
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    reason = "not an indexed-colour PNG";
    return false;
  }
  // Rows of 1, 2 or 4 bits are unpacked to one index a byte. A 4-bit row 10 pixels wide takes 5
  // bytes in the file but 10 in Pixels.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_get_PLTE(png, info, &colours, &colourCount);
  image.Palette.clear();
  for (int i = 0; i < colourCount; ++i) {
    image.Palette.push_back(colours[i].red);
    image.Palette.push_back(colours[i].green);
    image.Palette.push_back(colours[i].blue);
  }
  image.Alpha.clear();
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  // The tRNS chunk is optional and may cover fewer entries than the palette; without it Alpha
  // stays empty.
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) && alpha)
    image.Alpha.assign(alpha, alpha + alphaCount);
  // Puts the unpacking into effect; it must come after png_set_packing and before any row is read.
  png_read_update_info(png, info);
  image.Pixels.assign(static_cast<size_t>(image.Width) * image.Height, 0);
  std::vector<png_bytep> rows(image.Height);
  // libpng writes through these pointers straight into Pixels, so Pixels must not be resized until
  // the read is done.
  for (int y = 0; y < image.Height; ++y) rows[y] = &image.Pixels[static_cast<size_t>(y) * image.Width];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

namespace {

// One PNG file of 8-bit rows: indexed with `palette` (and the entries' opacities in `alpha`, if
// any), or red-green-blue without one.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rows, size_t rowBytes,
              const std::vector<uint8_t>* palette, const std::vector<uint8_t>* alpha,
              std::string& reason) {
  // Opening with "wb" empties an existing file at once, so a later failure does not bring the old
  // contents back.
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    reason = std::string("cannot create the file: ") + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    reason = "out of memory";
    return false;
  }
  // Cleared so that an error libpng raises by itself is not reported with the text of some earlier
  // system error.
  errno = 0;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    reason = std::string("cannot write the PNG file") + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Three palette bytes make one entry: 768 bytes give 256. Without a palette this stays empty and
  // is not used.
  std::vector<png_color> colours(palette ? palette->size() / 3 : 0);
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i].red = (*palette)[3 * i];
    colours[i].green = (*palette)[3 * i + 1];
    colours[i].blue = (*palette)[3 * i + 2];
  }
  if (palette) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  if (alpha && !alpha->empty())
    png_set_tRNS(png, info, alpha->data(), static_cast<int>(alpha->size()), nullptr);
  png_write_info(png, info);
  // The caller's row stride must match the colour type: width bytes for indexed rows, three times
  // that for red-green-blue.
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // What stdio still holds must reach the file too.
  errno = 0;
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    reason = std::string("cannot write the PNG file") + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string& reason) {
  return WritePng(path, image.Width, image.Height, image.Pixels.data(), static_cast<size_t>(image.Width),
                  &image.Palette, &image.Alpha, reason);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& reason) {
  return WritePng(path, width, height, rgb.data(), static_cast<size_t>(width) * 3, nullptr, nullptr, reason);
}

// The rgba buffer must hold width * height * 4 bytes; the row stride of 0 passed below tells
// libpng that the rows are packed without gaps.
std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer given, this call only works out the encoded size; the second call then writes
  // into a vector of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  // The second call sets size to the bytes really written, so the vector is cut to match.
  bytes.resize(size);
  return bytes;
}

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& reason) {
  // Encoded before the file is opened, so a picture that cannot be encoded leaves an existing file
  // untouched.
  const std::vector<uint8_t> bytes = EncodeRgbaPng(width, height, rgba);
  if (bytes.empty()) {
    reason = "cannot encode the PNG image";
    return false;
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    reason = "cannot create the file";
    return false;
  }
  // The flush brings out write errors that stdio's buffer would otherwise hide until the file is
  // closed.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0) {
    reason = "cannot write the PNG file";
    return false;
  }
  return true;
}

// Width and height are set only on success, but rgba is already replaced once the header has been
// read.
bool ReadRgbaPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    reason = image.message;
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which depends on it: 16 by 16 pixels at 4 bytes each need
  // 1024 bytes.
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    reason = image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace formats
