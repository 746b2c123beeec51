/*
 * Walks a module's blocks in memory and returns the first damage found. The header's size and
 * marks are tested first, because the offsets and counts of all later blocks come from it; each
 * later read relies on the bounds test before it.
 */
#include "formats/gdm_layout.h"

#include <cstring>

#include "formats/little_endian.h"

namespace formats {

ModuleFault FindModuleFault(const uint8_t* m, size_t moduleBytes) {
  const uint64_t size = moduleBytes;
  auto fault = [](uint64_t offset, std::string what) { return ModuleFault{offset, std::move(what)}; };
  if (size < GdmHeaderBytes) return fault(size, "the file ends inside the 157-byte header");
  if (std::memcmp(m, "GDM\xFE", 4) != 0) return fault(0, "no GDM mark");
  if (std::memcmp(m + 71, "GMFS", 4) != 0) return fault(71, "no GMFS mark");
  const uint32_t orders = Read32(m + 0x76), patterns = Read32(m + 0x7B);
  const uint32_t samples = Read32(m + 0x80), sampleData = Read32(m + 0x84);
  // Counts are stored less one: 0 means 1 entry, 255 means 256.
  const unsigned orderCount = m[0x7A] + 1u, patternCount = m[0x7F] + 1u, sampleCount = m[0x88] + 1u;
  // Summed in 64 bits, since an offset near 0xFFFFFFFF plus the count would wrap in 32 bits and
  // pass.
  if (uint64_t{orders} + orderCount > size)
    return fault(orders, "the order list of " + std::to_string(orderCount) + " entries runs past the end");
  if (uint64_t{samples} + GdmSampleHeaderBytes * sampleCount > size)
    return fault(samples, "the " + std::to_string(sampleCount) + " sample headers run past the end");
  uint64_t at = patterns;
  for (unsigned i = 0; i < patternCount; ++i) {
    const std::string pattern = "pattern " + std::to_string(i);
    if (at + 2 > size) return fault(at, pattern + " lies past the end");
    const uint32_t length = Read16(m + at);
    if (length < GdmShortestPattern) return fault(at, pattern + " has no rows");
    if (at + length > size) return fault(at, pattern + " runs past the end");
    at += length;
  }
  uint64_t data = sampleData;
  for (unsigned i = 0; i < sampleCount; ++i) {
    // Sample data lies back to back, so the lengths add up; the test above already covers this
    // header.
    data += Read32(m + samples + GdmSampleHeaderBytes * i + 0x2D);
    if (data > size) return fault(data, "the data of sample " + std::to_string(i + 1) + " runs past the end");
  }
  return {};
}

}  // namespace formats
