#include "music/resource_area.h"

#include "pc/pc.h"

namespace {

constexpr uint16_t ResourceSegment = 0x1C4E;  // where the run-time's checks in this unit report

// One byte of the file, fetched as the unit always did: a seek and a one-byte read, each
// checked by the run-time; a read that comes back short is error 100.
uint8_t ReadByteAt(uint16_t handle, uint32_t offset) {
  pc::IoCheck(pc::DosSeek(handle, offset), PC_HERE(ResourceSegment));
  uint8_t value = 0;
  uint16_t got = 0;
  pc::IoCheck(pc::DosRead(handle, &value, 1, got), PC_HERE(ResourceSegment));
  if (got != 1) pc::RunError(pc::ReadPastEnd, PC_HERE(ResourceSegment));
  return value;
}

}  // namespace

const char ProgramFileName[] = "ROVURUVA.EXE";
int32_t ResourceBase = 0;

void ResetResourceArea() { ResourceBase = 0; }

// The DOS header says where the load image ends: whole 512-byte pages, the last one holding
// only as many bytes as the word at offset 2 says (0 meaning a full page).
void LocateResources() {
  pc::Trace("LocateResources");
  uint16_t handle = 0;
  pc::IoCheck(pc::DosOpen(ProgramFileName, handle), PC_HERE(ResourceSegment));
  uint16_t lastPageBytes = ReadByteAt(handle, 2);
  lastPageBytes = static_cast<uint16_t>(lastPageBytes | ReadByteAt(handle, 3) << 8);
  uint16_t pages = ReadByteAt(handle, 4);
  pages = static_cast<uint16_t>(pages | ReadByteAt(handle, 5) << 8);
  if (lastPageBytes == 0) {
    ResourceBase = static_cast<int32_t>(pages) * 512;
  } else {
    ResourceBase = (static_cast<int32_t>(pages) - 1) * 512 + lastPageBytes;
  }
  pc::IoCheck(pc::DosClose(handle), PC_HERE(ResourceSegment));
}
