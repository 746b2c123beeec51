/*
 * Serves the DOS file calls from a map of named byte vectors and a fixed table of handle slots.
 * Opening a file points a slot at the map's own vector, and seek, read and close then work through
 * that slot. Both tables are global and outlive a run, so a harness empties them before it sets
 * new files.
 */
#include "fuzz/fake_dos.h"

#include <cstring>
#include <map>

#include "pc/host.h"
#include "pc/pc.h"

namespace fake_dos {
namespace {

std::map<std::string, std::vector<uint8_t>> Files;
// A slot is free while File is null; Position may lie past the file's end.
struct Handle {
  const std::vector<uint8_t>* File = nullptr;
  uint64_t Position = 0;
};
constexpr int FirstHandle = 5;
constexpr int HandleCount = 15;
Handle Handles[HandleCount];

Handle* HandleOf(uint16_t handle) {
  if (handle < FirstHandle || handle >= FirstHandle + HandleCount) return nullptr;
  Handle* h = &Handles[handle - FirstHandle];
  return h->File ? h : nullptr;
}

void CloseAll() {
  for (Handle& h : Handles) h = Handle{};
}

}  // namespace

void SetFile(const std::string& name, const uint8_t* bytes, size_t size) {
  Files[name].assign(bytes, bytes + size);
}

void RemoveAllFiles() {
  // Slots point into the map, so they are emptied before its vectors are destroyed.
  CloseAll();
  Files.clear();
}

int OpenFileCount() {
  int open = 0;
  for (const Handle& h : Handles) open += h.File != nullptr;
  return open;
}

}  // namespace fake_dos

namespace pc {

using namespace fake_dos;

uint16_t DosOpen(const char* name, uint16_t& handle) {
  auto file = Files.find(name);
  if (file == Files.end()) return DosFileNotFound;
  // The lowest free slot is taken, so handles run from 5 to 19 and a sixteenth open fails.
  for (int slot = 0; slot < HandleCount; ++slot) {
    if (Handles[slot].File) continue;
    Handles[slot] = Handle{&file->second, 0};
    handle = static_cast<uint16_t>(FirstHandle + slot);
    return 0;
  }
  return DosTooManyOpenFiles;
}

uint16_t DosSeek(uint16_t handle, uint32_t offset) {
  Handle* h = HandleOf(handle);
  if (!h) return DosInvalidHandle;
  h->Position = offset;
  return 0;
}

uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
  bytesRead = 0;
  Handle* h = HandleOf(handle);
  if (!h) return DosInvalidHandle;
  const uint64_t size = h->File->size();
  // In a 10-byte file at Position 8, a count of 4 gives 2 bytes; past the end it gives 0, still
  // with status 0.
  const uint64_t left = h->Position < size ? size - h->Position : 0;
  const uint16_t got = static_cast<uint16_t>(left < count ? left : count);
  if (got) std::memcpy(buffer, h->File->data() + h->Position, got);
  h->Position += got;
  bytesRead = got;
  return 0;
}

uint16_t DosClose(uint16_t handle) {
  Handle* h = HandleOf(handle);
  if (!h) return DosInvalidHandle;
  *h = Handle{};
  return 0;
}

void RunError(uint16_t code, CodePosition where) {
  (void)where;
  // The throw skips any close still ahead in the caller, so without this OpenFileCount would go on
  // counting those slots.
  CloseAll();
  throw RunEnded{code};
}

void Trace(const char*) {}
void Trace(const char*, const char*, int32_t) {}
void Trace(const char*, const char*, int32_t, const char*, int32_t) {}

// No expanded-memory manager: the segment behind its vector holds nothing.
void ReadVectorSegment(uint8_t, uint16_t, uint8_t* bytes, uint16_t count) {
  std::memset(bytes, 0, count);
}

Host* CurrentHost() { return nullptr; }

// The clock never moves: nothing here waits for a retrace.
uint64_t Now() { return 0; }

// A machine as the capture tool runs it: no song tape, so every render is the player's own.
const MachineSettings& Settings() {
  static const MachineSettings settings;
  return settings;
}

}  // namespace pc

namespace pc {
const char* GetEnvironment(const char*) { return nullptr; }
}  // namespace pc
