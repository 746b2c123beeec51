// Feeds the module loader's path any bytes as the module, behind a driver that loads: the
// reading to the end of the file, the header copy, the card's own checks of the module and
// the output in either card's format. The first input byte picks the card; the rest is the
// module; its other bits choose how long the song is rendered (up to some three seconds),
// so that tempo changes, loops and effects further in are reached. What the player refuses, or finds cut short, must come back as a status with the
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
  std::vector<uint8_t> sound(4 * 1024);
  const int blocks = 2 + (data[0] >> 1);
  for (int i = 0; i < blocks; ++i)
    if (pc::PullSound(sound.data(), 1024) != 1024) std::abort();
  StopMusicPlayback();
  StopSoundOutput();
  UnloadMusicModule();
  FreeSoundDriver();
  if (pc::SoundOutputRunning() || pc::MusicPlaying()) std::abort();
  return 0;
}
