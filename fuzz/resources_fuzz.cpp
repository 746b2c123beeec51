// Feeds LocateResources a ROVURUVA.EXE, then loads driver and module from where its header
// says the area begins, as a run with a card does, and plays a little of the song. The first
// input byte says what the file is:
//   0  the rest of the input, as it stands (any header, any length);
//   1  the shipped file with the input from byte 5 on written over it at the offset in bytes
//      1-4 (little-endian, taken modulo the file's length; cut at its end);
//   2  the shipped file cut to the length in bytes 1-4 (modulo its length + 1), the rest of
//      the input appended.
// The shipped file puts every load on its real path (both drivers, the module, the card's
// checks, the output), so the fuzzer's bytes land on what those paths read.
// The header's arithmetic must give exactly the load image's end, the run-time's check must
// catch a file too short for the header (error 100) and nothing else, and wherever the base
// points (before the file, far behind it), the loads must come back with a status, never read
// or write outside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fake_dos.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "pc/sound_engine.h"

namespace {

std::vector<uint8_t> Shipped;

uint32_t Read32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<uint32_t>(at[3]) << 24;
}

std::vector<uint8_t> FileFrom(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  const uint8_t mode = data[0] % 3;
  if (mode == 0 || size < 5) return std::vector<uint8_t>(data + 1, data + size);
  const uint32_t number = Read32(data + 1);
  const uint8_t* rest = data + 5;
  const size_t restSize = size - 5;
  std::vector<uint8_t> file = Shipped;
  if (mode == 1) {
    const size_t at = number % file.size();
    for (size_t i = 0; i < restSize && at + i < file.size(); ++i) file[at + i] = rest[i];
  } else {
    file.resize(number % (file.size() + 1));
    file.insert(file.end(), rest, rest + restSize);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream in(ROVURUVA_SHIPPED_EXE, std::ios::binary);
  Shipped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (Shipped.size() < 64) std::abort();  // build the resource file first
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file = FileFrom(data, size);
  fake_dos::RemoveAllFiles();
  fake_dos::SetFile(ProgramFileName, file.data(), file.size());
  ResetMusicState();
  bool ended = false;
  uint16_t code = 0;
  try {
    LocateResources();
  } catch (const fake_dos::RunEnded& end) {
    ended = true;
    code = end.Code;
  }
  if (fake_dos::OpenFileCount() != 0) std::abort();  // every way out closes the file
  if (file.size() < 6) {
    if (!ended || code != 100) std::abort();
    return 0;
  }
  if (ended) std::abort();
  // The rule, worked out apart: whole pages, the last one holding the word at offset 2.
  const int64_t lastPage = file[2] | file[3] << 8, pages = file[4] | file[5] << 8;
  const int64_t expected = lastPage == 0 ? pages * 512 : (pages - 1) * 512 + lastPage;
  if (ResourceBase != expected) std::abort();

  // The music from wherever that is: statuses only, and everything back at the end.
  for (uint16_t driver : {UltrasoundDriverOffset, BlasterDriverOffset}) {
    DriverOffset = driver;
    LoadSoundDriver();
    try {
      LoadMusicModule();
    } catch (const fake_dos::RunEnded&) {
      std::abort();  // the file is there: its open and close cannot fail
    }
    StartMusic();
    std::vector<uint8_t> sound(4 * 2048);
    for (int i = 0; i < 4; ++i) pc::PullSound(sound.data(), 2048);
    StopMusicPlayback();
    StopSoundOutput();
    UnloadMusicModule();
    FreeSoundDriver();
    pc::SoundFormat format;
    bool interpolates = false;
    if (pc::CurrentCard(format, interpolates) || pc::SoundOutputRunning() ||
        fake_dos::OpenFileCount() != 0)
      std::abort();
  }
  return 0;
}
