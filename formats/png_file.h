// 8-bit PNG files: indexed for the art sources of the strip and the picture, the contact
// sheets and the capture tool's shots; red-green-blue for a window's picture at its size;
// red-green-blue-alpha for the icons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct IndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;       // row-major palette indices
  std::vector<uint8_t> Palette;      // 3 bytes (8-bit red, green, blue) per entry, up to 256
  std::vector<uint8_t> Alpha;        // opacity of the first entries (0 clear, 255 opaque);
                                     // entries past its end are opaque
};

// Returns false with a reason when the file is missing, damaged or not 8-bit indexed.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& reason);
bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string& reason);
// An 8-bit red-green-blue PNG (a window's picture at its own size): `rgb` holds 3 bytes a
// pixel, row after row.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& reason);

// Red-green-blue-alpha (the icons): `rgba` holds 4 bytes a pixel, not premultiplied, row after
// row. Encoded into memory (an icon file holds PNG images inside) or written as a file; read
// back from any PNG, converted.
std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba);
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& reason);
bool ReadRgbaPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& reason);

}  // namespace formats
