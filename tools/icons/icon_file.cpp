/*
 * Packs square RGBA images into the bytes of one icon: a short header, a directory of 16-byte
 * entries, then the image data in the same order. The images are encoded before the directory is
 * written, because each entry records its image's byte length and offset. Pixels are indexed by
 * Size alone, so Rgba must hold Size * Size * 4 bytes.
 */
#include "tools/icons/icon_file.h"

#include "formats/little_endian.h"
#include "formats/png_file.h"

namespace icons {

namespace {

using formats::Append16;
using formats::Append32;

// BITMAPINFOHEADER, then the colours bottom row first (blue, green, red, alpha), then the
// mask (1 where the pixel is clear), its rows padded to 4 bytes; the header's height counts
// both.
std::vector<uint8_t> BitmapEntry(const IconImage& image) {
  const int size = image.Size;
  // One bit a pixel, rounded up to whole 32-bit words: 16 pixels take 4 bytes, 48 take 8.
  const int maskRow = (size + 31) / 32 * 4;
  std::vector<uint8_t> out;
  Append32(out, 40);
  Append32(out, static_cast<uint32_t>(size));
  Append32(out, static_cast<uint32_t>(2 * size));
  Append16(out, 1);
  Append16(out, 32);
  Append32(out, 0);  // no compression
  Append32(out, static_cast<uint32_t>(size * size * 4 + maskRow * size));
  // Resolution and palette counts, all 0, complete the 40 bytes announced at the start.
  for (int i = 0; i < 4; ++i) Append32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &image.Rgba[(static_cast<size_t>(y) * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    for (int x = 0; x < size; ++x)
      if (image.Rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> IconFileBytes(const std::vector<IconImage>& images) {
  std::vector<std::vector<uint8_t>> entries;
  for (const IconImage& image : images)
    entries.push_back(image.Size >= 256 ? formats::EncodeRgbaPng(image.Size, image.Size, image.Rgba)
                                        : BitmapEntry(image));
  std::vector<uint8_t> out;
  Append16(out, 0);
  Append16(out, 1);  // an icon, not a cursor
  Append16(out, static_cast<uint32_t>(images.size()));
  // Image data begins behind the directory, at byte 54 for three images.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // The side has a single byte, in which 0 stands for 256.
    const uint8_t side = images[i].Size >= 256 ? 0 : static_cast<uint8_t>(images[i].Size);
    out.insert(out.end(), {side, side, 0, 0});
    Append16(out, 1);   // planes
    Append16(out, 32);  // bits a pixel
    Append32(out, static_cast<uint32_t>(entries[i].size()));
    Append32(out, offset);
    offset += static_cast<uint32_t>(entries[i].size());
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

}  // namespace icons
