#include "tools/resources/module_check.h"

#include <cstdint>

namespace resources {
namespace {

uint32_t Read32(const std::string& m, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(m[at]) | static_cast<uint8_t>(m[at + 1]) << 8 |
                               static_cast<uint8_t>(m[at + 2]) << 16) |
         static_cast<uint32_t>(static_cast<uint8_t>(m[at + 3])) << 24;
}

std::string At(uint64_t offset, const std::string& what) {
  return "at byte " + std::to_string(offset) + ": " + what;
}

}  // namespace

std::string ModuleDamage(const std::string& m) {
  constexpr size_t HeaderBytes = 157, SampleHeaderBytes = 62;
  const uint64_t size = m.size();
  if (size < HeaderBytes) return At(size, "the file ends inside the 157-byte header");
  if (m.compare(0, 4, "GDM\xFE") != 0) return At(0, "no GDM mark");
  if (m.compare(71, 4, "GMFS") != 0) return At(71, "no GMFS mark");
  const uint32_t orders = Read32(m, 0x76), patterns = Read32(m, 0x7B);
  const uint32_t samples = Read32(m, 0x80), sampleData = Read32(m, 0x84);
  const unsigned orderCount = static_cast<uint8_t>(m[0x7A]) + 1u;
  const unsigned patternCount = static_cast<uint8_t>(m[0x7F]) + 1u;
  const unsigned sampleCount = static_cast<uint8_t>(m[0x88]) + 1u;
  if (uint64_t{orders} + orderCount > size)
    return At(orders, "the order list of " + std::to_string(orderCount) + " entries runs past the end");
  if (uint64_t{samples} + SampleHeaderBytes * sampleCount > size)
    return At(samples, "the " + std::to_string(sampleCount) + " sample headers run past the end");
  uint64_t at = patterns;
  for (unsigned i = 0; i < patternCount; ++i) {
    if (at + 2 > size) return At(at, "pattern " + std::to_string(i) + " lies past the end");
    const unsigned length = static_cast<uint8_t>(m[at]) | static_cast<uint8_t>(m[at + 1]) << 8;
    if (length <= 2) return At(at, "pattern " + std::to_string(i) + " has no rows");
    if (at + length > size) return At(at, "pattern " + std::to_string(i) + " runs past the end");
    at += length;
  }
  uint64_t data = sampleData;
  for (unsigned i = 0; i < sampleCount; ++i) {
    data += Read32(m, samples + SampleHeaderBytes * i + 0x2D);
    if (data > size) return At(data, "the data of sample " + std::to_string(i + 1) + " runs past the end");
  }
  return "";
}

}  // namespace resources
