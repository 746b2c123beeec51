#include "music/sound_selection.h"

#include "music/resource_area.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t SelectionSegment = 0x1C3B;  // where the run-time's checks in this unit report

// A variable counts when it is there and not empty; what it says is the driver's business.
bool VariableSet(const char* name) {
  const char* value = pc::GetEnvironment(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool SoundEnabled = false;
uint16_t DriverOffset = 0;
uint16_t SoundPort = 0xFFFF;
uint8_t SoundIrq = 0xFF;
uint8_t SoundDma = 0xFF;
uint16_t MusicStatus = 0;
uint8_t ModuleHeader[ModuleHeaderBytes];

void ResetMusicState() {
  SoundEnabled = false;
  DriverOffset = 0;
  SoundPort = 0xFFFF;
  SoundIrq = 0xFF;
  SoundDma = 0xFF;
  MusicStatus = 0;
  for (uint8_t& b : ModuleHeader) b = 0;
  ResetResourceArea();
  ResetMusicEngine();
}

// The Ultrasound wins when both cards are named.
void DetectSoundCard() {
  SoundEnabled = false;
  const bool ultrasound = VariableSet("ULTRASND");
  const bool blaster = VariableSet("BLASTER");
  if (blaster) {
    DriverOffset = BlasterDriverOffset;
    SoundEnabled = true;
  }
  if (ultrasound) {
    DriverOffset = UltrasoundDriverOffset;
    SoundEnabled = true;
  }
  pc::Trace("DetectSoundCard", "enabled", SoundEnabled ? 1 : 0, "driver", DriverOffset);
}

void LoadSoundDriver() {
  pc::Trace("LoadSoundDriver", "driver", DriverOffset);
  SoundPort = 0xFFFF;
  SoundIrq = 0xFF;
  SoundDma = 0xFF;
  MusicStatus = LoadDriverImage(ProgramFileName,
                                static_cast<uint32_t>(ResourceBase) + DriverOffset, 45, 4096,
                                SoundPort, SoundIrq, SoundDma);
  pc::Trace("MusicStatus", "status", MusicStatus);
}

void LoadMusicModule() {
  pc::Trace("LoadMusicModule");
  uint16_t useEms = EmsPresent() ? 1 : 0;
  uint16_t file = 0;
  pc::IoCheck(pc::DosOpen(ProgramFileName, file), PC_HERE(SelectionSegment));
  MusicStatus = ReadMusicModule(file, static_cast<uint32_t>(ResourceBase) + ModuleOffset, useEms,
                                ModuleHeader);
  pc::Trace("MusicStatus", "status", MusicStatus);
  pc::IoCheck(pc::DosClose(file), PC_HERE(SelectionSegment));
}

// The output for the module's four channels, then the song.
void StartMusic() {
  pc::Trace("StartMusic");
  StartSoundOutput(4, 0);
  StartMusicPlayback();
}
