// Feeds the module loader's path any bytes as the module, behind a driver that loads: the
// reading to the end of the file, the header copy, the card's own checks of the module and
// the output in either card's format. The first input byte picks the card (bit 0) and how long
// the song plays (bits 1-3: 2,048 frames times 1, 2, 4 ... 128, up to about six seconds at the
// Ultrasound's rate, long enough for tempo changes, loops and jumps to come round); the rest is
// the module. What the player refuses, or finds cut short, must come back as a status with the
// card still able to run silent; what it takes must play without reading outside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fake_dos.h"
#include "music/music_engine.h"
#include "pc/host.h"
#include "pc/sound_engine.h"
#include "tools/resources/driver_image.h"

namespace {

const std::vector<uint8_t>& Driver(bool blaster) {
  static const std::vector<uint8_t> ultrasound = resources::BuildDriverImage(resources::UltrasoundCard());
  static const std::vector<uint8_t> sb = resources::BuildDriverImage(resources::BlasterCard());
  return blaster ? sb : ultrasound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool blaster = data[0] & 1;
  fake_dos::RemoveAllFiles();
  const std::vector<uint8_t>& driver = Driver(blaster);
  fake_dos::SetFile("DRIVERS.BIN", driver.data(), driver.size());
  fake_dos::SetFile("SONG.GDM", data + 1, size - 1);
  ResetMusicEngine();

  uint16_t port = 0xFFFF;
  uint8_t irq = 0xFF, dma = 0xFF;
  if (LoadDriverImage("DRIVERS.BIN", 0, 45, 4096, port, irq, dma) != 0) std::abort();
  uint16_t file = 0;
  if (pc::DosOpen("SONG.GDM", file) != 0) std::abort();
  uint16_t useEms = 1;
  uint8_t header[ModuleHeaderBytes];
  const uint16_t status = ReadMusicModule(file, 0, useEms, header);
  pc::DosClose(file);
  if (status == 0 && size - 1 < static_cast<size_t>(ModuleHeaderBytes)) std::abort();

  StartSoundOutput(4, 0);
  StartMusicPlayback();
  if (pc::MusicPlaying() != (status == 0)) std::abort();  // only a loaded song plays
  std::vector<uint8_t> sound(4 * 2048);
  const int pulls = 1 << ((data[0] >> 1) & 7);
  for (int i = 0; i < pulls; ++i)
    if (pc::PullSound(sound.data(), 2048) != 2048) std::abort();
  StopMusicPlayback();
  StopSoundOutput();
  UnloadMusicModule();
  FreeSoundDriver();
  if (pc::SoundOutputRunning() || pc::MusicPlaying()) std::abort();
  return 0;
}
