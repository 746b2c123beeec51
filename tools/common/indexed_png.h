// 8-bit indexed PNG files: the art sources for the strip and the picture, the contact sheets
// and the capture tool's shots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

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

}  // namespace toolkit
