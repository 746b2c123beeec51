// Feeds LocateResources any file as ROVURUVA.EXE, then loads driver and module from where
// its header says the area begins, as a run with a card does. The header's arithmetic must
// give exactly the load image's end, the run-time's check must catch a file too short for
// the header (error 100) and nothing else, and wherever the base points (before the file,
// far behind it), the loads must come back with a status, never read or write outside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fake_dos.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "pc/sound_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    uint8_t sound[4 * 256];
    pc::PullSound(sound, 256);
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
