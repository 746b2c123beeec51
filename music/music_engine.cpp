#include "music/music_engine.h"

#include "pc/pc.h"

namespace {

// The engine's copy of the driver signature: bytes 44-57 and 65-85 of an image's text.
constexpr char SignatureFirst[] = "KALMO.SOUNDKIT";
constexpr char SignatureSecond[] = "ROVURUVA.DRIVER.IMAGE";
constexpr uint16_t SignatureFirstAt = 44;
constexpr uint16_t SignatureFirstBytes = 14;
constexpr uint16_t SignatureSecondAt = 65;
constexpr uint16_t SignatureSecondBytes = 21;

constexpr uint16_t ImageSizeAt = 131;
constexpr uint16_t LastEntryAt = 147;
constexpr uint16_t EntryTableAt = 168;

constexpr uint8_t InitialiseEntry = 0;
constexpr uint8_t ShutDownEntry = 1;
constexpr uint8_t StartOutputEntry = 2;
constexpr uint8_t StopOutputEntry = 3;
constexpr uint8_t StartMusicEntry = 20;
constexpr uint8_t StopMusicEntry = 21;
constexpr uint8_t UnloadModuleEntry = 64;
constexpr uint8_t LoadModuleEntry = 66;

constexpr uint8_t EntriesCalled[] = {InitialiseEntry,  ShutDownEntry,     StartOutputEntry,
                                     StopOutputEntry,  StartMusicEntry,   StopMusicEntry,
                                     UnloadModuleEntry, LoadModuleEntry};

// Conventional memory left to the engine by the program, and the paragraphs at which DOS
// hands out the driver's block and the module's block.
constexpr uint32_t DriverMemoryBytes = 65536;
constexpr uint32_t ModuleMemoryBytes = 196608;
constexpr uint16_t DriverSegment = 0x3A20;
constexpr uint16_t ModuleReadChunk = 32768;

uint8_t DriverMemory[DriverMemoryBytes];
uint8_t ModuleMemory[ModuleMemoryBytes];
uint32_t DriverBytes = 0;     // the image as loaded: ImageSize bytes, rounded to paragraphs
bool DriverLoaded = false;

uint16_t ReadWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// A far call through entry k of the loaded image's table reaches the driver only when the
// loader has given that entry the image's segment and it points inside the image.
bool EntryReachable(uint8_t entry) {
  if (!DriverLoaded || entry > DriverMemory[LastEntryAt]) return false;
  const uint8_t* pointer = DriverMemory + EntryTableAt + 4 * entry;
  return ReadWord(pointer + 2) == DriverSegment && ReadWord(pointer) < DriverBytes;
}

bool SignatureMatches() {
  for (uint16_t i = 0; i < SignatureFirstBytes; ++i)
    if (DriverMemory[SignatureFirstAt + i] != static_cast<uint8_t>(SignatureFirst[i])) return false;
  for (uint16_t i = 0; i < SignatureSecondBytes; ++i)
    if (DriverMemory[SignatureSecondAt + i] != static_cast<uint8_t>(SignatureSecond[i]))
      return false;
  return true;
}

// Gives up at the first failing DOS call, with the file closed again.
uint16_t CloseAfter(uint16_t handle, uint16_t error) {
  pc::DosClose(handle);
  return error;
}

}  // namespace

void ResetMusicEngine() {
  DriverBytes = 0;
  DriverLoaded = false;
}

// The expanded-memory manager names itself at offset 10 of its interrupt's segment.
bool EmsPresent() {
  pc::Trace("EmsPresent");
  static const char managerName[] = "EMMXXXX0";
  uint8_t name[8];
  pc::ReadVectorSegment(0x67, 10, name, 8);
  for (int i = 0; i < 8; ++i)
    if (name[i] != static_cast<uint8_t>(managerName[i])) return false;
  return true;
}

uint16_t LoadDriverImage(const char* fileName, uint32_t fileOffset, uint8_t voices,
                         uint16_t bufferBytes, uint16_t& port, uint8_t& irq, uint8_t& dma) {
  pc::Trace("LoadDriverImage", "offset", static_cast<int32_t>(fileOffset));
  // The memory the image needs, from its header.
  uint16_t handle = 0;
  uint16_t error = pc::DosOpen(fileName, handle);
  if (error != 0) return error;
  if ((error = pc::DosSeek(handle, fileOffset + ImageSizeAt)) != 0) return CloseAfter(handle, error);
  uint8_t sizeBytes[2] = {0, 0};
  uint16_t got = 0;
  if ((error = pc::DosRead(handle, sizeBytes, 2, got)) != 0) return CloseAfter(handle, error);
  if (got != 2) return CloseAfter(handle, pc::ReadPastEnd);
  const uint16_t imageSize = ReadWord(sizeBytes);
  // That many bytes in whole paragraphs from DOS, filled from the image's first byte on.
  // The image may sit near the end of the file: a short read is fine.
  const uint32_t paragraphs = (static_cast<uint32_t>(imageSize) + 15) / 16;
  if (paragraphs * 16 > DriverMemoryBytes) return CloseAfter(handle, pc::DosNotEnoughMemory);
  DriverBytes = paragraphs * 16;
  for (uint32_t i = 0; i < DriverBytes; ++i) DriverMemory[i] = 0;
  if ((error = pc::DosSeek(handle, fileOffset)) != 0) return CloseAfter(handle, error);
  if ((error = pc::DosRead(handle, DriverMemory, imageSize, got)) != 0)
    return CloseAfter(handle, error);
  if ((error = pc::DosClose(handle)) != 0) return error;
  // Our own drivers only.
  if (!SignatureMatches()) {
    DriverBytes = 0;
    return DriverSignatureMismatch;
  }
  // Every entry gets the image's segment.
  const uint8_t lastEntry = DriverMemory[LastEntryAt];
  for (uint16_t k = 0; k <= lastEntry; ++k) {
    uint8_t* segment = DriverMemory + EntryTableAt + 4 * k + 2;
    segment[0] = static_cast<uint8_t>(DriverSegment & 0xFF);
    segment[1] = static_cast<uint8_t>(DriverSegment >> 8);
  }
  DriverLoaded = true;
  // The driver sets itself up and hands back the card settings it found. An image whose
  // table does not reach every entry we call is not taken: a card set up through entry 0
  // that could not be shut down again through entry 1 would outlive its driver.
  for (uint8_t entry : EntriesCalled) {
    if (!EntryReachable(entry)) {
      DriverLoaded = false;
      DriverBytes = 0;
      return DriverEntriesUnreachable;
    }
  }
  uint16_t foundPort = port;
  uint8_t foundIrq = irq, foundDma = dma;
  const uint8_t status =
      pc::SoundDriverInitialise(DriverMemory, DriverBytes, voices,
                                static_cast<uint8_t>(bufferBytes / 256), foundPort, foundIrq,
                                foundDma);
  port = foundPort;
  irq = foundIrq;
  dma = foundDma;
  if (status != 0) DriverLoaded = false;
  return status;
}

uint16_t ReadMusicModule(uint16_t file, uint32_t fileOffset, uint16_t& useEms,
                         uint8_t (&header)[ModuleHeaderBytes]) {
  pc::Trace("ReadMusicModule", "offset", static_cast<int32_t>(fileOffset), "ems", useEms);
  uint16_t error = pc::DosSeek(file, fileOffset);
  if (error != 0) return error;
  // The module runs to the end of the file.
  uint32_t length = 0;
  for (;;) {
    uint16_t want = ModuleReadChunk;
    if (ModuleMemoryBytes - length < want) want = static_cast<uint16_t>(ModuleMemoryBytes - length);
    if (want == 0) return pc::DosNotEnoughMemory;
    uint16_t got = 0;
    if ((error = pc::DosRead(file, ModuleMemory + length, want, got)) != 0) return error;
    length += got;
    if (got < want) break;
  }
  if (length < ModuleHeaderBytes || ModuleMemory[0] != 'G' || ModuleMemory[1] != 'D' ||
      ModuleMemory[2] != 'M' || ModuleMemory[3] != 0xFE)
    return NotAModule;
  for (int i = 0; i < ModuleHeaderBytes; ++i) header[i] = ModuleMemory[i];
  if (!EntryReachable(LoadModuleEntry)) return NotAModule;
  return pc::SoundDriverLoadModule(ModuleMemory, length, useEms);
}

uint16_t StartSoundOutput(uint8_t channels, uint8_t flags) {
  pc::Trace("StartSoundOutput", "channels", channels, "flags", flags);
  if (!EntryReachable(StartOutputEntry)) return 1;
  return pc::SoundDriverStartOutput(channels, flags);
}

void StartMusicPlayback() {
  pc::Trace("StartMusicPlayback");
  if (EntryReachable(StartMusicEntry)) pc::SoundDriverStartMusic();
}

void StopMusicPlayback() {
  pc::Trace("StopMusicPlayback");
  if (EntryReachable(StopMusicEntry)) pc::SoundDriverStopMusic();
}

void StopSoundOutput() {
  pc::Trace("StopSoundOutput");
  if (EntryReachable(StopOutputEntry)) pc::SoundDriverStopOutput();
}

void UnloadMusicModule() {
  pc::Trace("UnloadMusicModule");
  if (EntryReachable(UnloadModuleEntry)) pc::SoundDriverUnloadModule();
}

// With no driver loaded there is nothing to give back.
void FreeSoundDriver() {
  pc::Trace("FreeSoundDriver");
  if (!DriverLoaded) return;
  if (EntryReachable(ShutDownEntry)) pc::SoundDriverShutDown();
  DriverLoaded = false;
  DriverBytes = 0;
}
