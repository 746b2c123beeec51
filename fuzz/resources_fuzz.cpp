// Feeds LocateResources any file as ROVURUVA.EXE, then loads driver and module from where
// its header says the area begins, as a run with a card does. The header's arithmetic must
// give exactly the load image's end, the run-time's check must catch a file too short for
// the header (error 100) and nothing else, and wherever the base points (before the file,
// far behind it), the loads must come back with a status, never read or write outside.
//
// An input that begins with "AREA" is not a file of its own but a patch: the next four bytes
// (little-endian) give an offset into the built ROVURUVA.EXE, and the rest is laid over it
// there, so that the driver images and the module behind a valid header are reached and the
// module, when it still loads, is played for a while.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fake_dos.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "pc/sound_engine.h"

namespace {

const std::vector<uint8_t>& BuiltFile() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> read;
    if (FILE* file = std::fopen(ROVURUVA_BUILT_EXE, "rb")) {
      uint8_t chunk[65536];
      size_t got = 0;
      while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) read.insert(read.end(), chunk, chunk + got);
      std::fclose(file);
    }
    if (read.empty()) {
      std::fprintf(stderr, "resources_fuzz: cannot read %s (build it first)\n", ROVURUVA_BUILT_EXE);
      std::abort();
    }
    return read;
  }();
  return bytes;
}

// The file the input stands for: itself, or the built file with the input's patch over it.
std::vector<uint8_t> FileOf(const uint8_t* data, size_t size) {
  if (size < 8 || std::memcmp(data, "AREA", 4) != 0) return std::vector<uint8_t>(data, data + size);
  std::vector<uint8_t> file = BuiltFile();
  const uint32_t at = static_cast<uint32_t>(data[4] | data[5] << 8 | data[6] << 16 | data[7] << 24) %
                      static_cast<uint32_t>(file.size());
  const size_t patch = size - 8;
  if (at + patch > file.size()) file.resize(at + patch);
  std::memcpy(file.data() + at, data + 8, patch);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize) {
  const std::vector<uint8_t> file = FileOf(input, inputSize);
  const uint8_t* data = file.data();
  const size_t size = file.size();
  fake_dos::RemoveAllFiles();
  fake_dos::SetFile(ProgramFileName, data, size);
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
  if (size < 6) {
    if (!ended || code != 100) std::abort();
    return 0;
  }
  if (ended) std::abort();
  // The rule, worked out apart: whole pages, the last one holding the word at offset 2.
  const int64_t lastPage = data[2] | data[3] << 8, pages = data[4] | data[5] << 8;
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
    // Long enough for the song's rows, effects and loops to be rendered, not only its start.
    uint8_t sound[4 * 4096];
    for (int i = 0; i < (MusicStatus == 0 ? 16 : 1); ++i) pc::PullSound(sound, 4096);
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
