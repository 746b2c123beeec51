// Feeds Uncrunch any byte stream at any starting cell: it must never read past the length it
// is given nor write outside the screen, whatever the stream holds. The first two bytes of an
// input pick the starting cell; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/pc.h"
#include "video/uncrunch.h"

// The fuzzer stands in for the machine: text memory is all of it the decoder touches, and
// defining it here puts the sanitizer's red zones right around it.
namespace pc {
uint8_t TextMemory[TextBytes];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t startCell = (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % 2000;
  size_t streamSize = size - 2;
  if (streamSize > 65535) streamSize = 65535;
  // A heap copy of exactly the stream, so one byte read past its length is caught.
  std::vector<uint8_t> stream(data + 2, data + 2 + streamSize);

  std::memset(pc::TextMemory, 0xEE, sizeof pc::TextMemory);
  Uncrunch(stream.data(), pc::TextMemory + 2 * startCell, static_cast<uint16_t>(streamSize));
  // Nothing in front of the starting cell may change: the position only moves forward.
  for (size_t i = 0; i < 2 * startCell; ++i)
    if (pc::TextMemory[i] != 0xEE) std::abort();

  // The same stream into a heap block that ends exactly at the screen's end must come out
  // the same.
  std::vector<uint8_t> rest(pc::TextBytes - 2 * startCell, 0xEE);
  UncrunchInto(stream.data(), rest.data(), static_cast<uint16_t>(streamSize), rest.data() + rest.size());
  if (std::memcmp(rest.data(), pc::TextMemory + 2 * startCell, rest.size()) != 0) std::abort();
  return 0;
}
