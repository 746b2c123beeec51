// The GDM module's structure: the header names where the order list, the sample headers, the
// patterns and the sample data lie, and each pattern and sample gives its own length. The
// player quietly leaves out what it cannot reach (and every pattern of no rows, with each
// order that names it), so a module that fails here would play in part or not as written.
// The resource builder turns such a module away, and the machine's sound card refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace formats {

constexpr size_t GdmHeaderBytes = 157;
constexpr size_t GdmSampleHeaderBytes = 62;
// A pattern's length word counts itself: 2 bytes and no rows at all is a pattern the player
// drops, so the shortest whole pattern is 3 bytes (one empty row).
constexpr uint32_t GdmShortestPattern = 3;

struct ModuleFault {
  uint64_t Offset = 0;  // the byte where the damage lies
  std::string What;     // empty: the module is whole
};

// The first damage in walking the module's blocks, or an empty `What` for a whole module.
ModuleFault FindModuleFault(const uint8_t* module, size_t moduleBytes);

}  // namespace formats
