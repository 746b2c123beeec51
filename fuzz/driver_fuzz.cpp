// Feeds the driver-image loader any image at any place in a file. The first input byte says
// whether the signature is written over the image (so that the loader's later steps are
// reached, not only its refusal); the next two give the image's file offset. Whatever the
// image holds (its memory size, its entry count, its entry table, its card description),
// the loader must stay inside the memory it was given, refuse with a status what it cannot
// use, and leave a loaded card in a state the rest of the lifecycle can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fake_dos.h"
#include "music/music_engine.h"
#include "pc/host.h"
#include "pc/sound_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool signed_ = data[0] & 1;
  const uint32_t offset = static_cast<uint32_t>(data[1] | data[2] << 8);
  std::vector<uint8_t> file(offset, 0x55);
  file.insert(file.end(), data + 3, data + size);
  if (signed_) {
    if (file.size() < offset + 86) file.resize(offset + 86, 0);
    std::memcpy(file.data() + offset + 44, "KALMO.SOUNDKIT", 14);
    std::memcpy(file.data() + offset + 65, "ROVURUVA.DRIVER.IMAGE", 21);
  }
  fake_dos::RemoveAllFiles();
  fake_dos::SetFile("DRIVERS.BIN", file.data(), file.size());
  ResetMusicEngine();

  uint16_t port = 0xFFFF;
  uint8_t irq = 0xFF, dma = 0xFF;
  const uint16_t status = LoadDriverImage("DRIVERS.BIN", offset, 45, 4096, port, irq, dma);
  if (fake_dos::OpenFileCount() != 0) std::abort();
  pc::SoundFormat format;
  bool interpolates = false;
  const bool ready = pc::CurrentCard(format, interpolates);
  if (status == 0) {
    // A card the output can be opened in.
    if (!ready || format.Rate < 4000 || format.Rate > 96000 || format.Channels < 1 ||
        format.Channels > 2 || (format.BitsPerSample != 8 && format.BitsPerSample != 16))
      std::abort();
  } else if (ready) {
    std::abort();  // a refused image leaves no card behind
  }
  StartSoundOutput(4, 0);
  StartMusicPlayback();
  uint8_t sound[4 * 512];
  const size_t frames = pc::PullSound(sound, 512);
  if (frames != (ready ? 512u : 0u)) std::abort();
  StopMusicPlayback();
  StopSoundOutput();
  UnloadMusicModule();
  FreeSoundDriver();
  if (pc::CurrentCard(format, interpolates) || pc::SoundOutputRunning()) std::abort();
  return 0;
}
