// rovuruva-gdm SONG SAMPLES OUTPUT: writes the intro's GDM module.
#include <cstdio>
#include <string>

#include "tools/common/diagnostics.h"
#include "tools/gdm/gdm_writer.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rovuruva-gdm SONG.txt SAMPLES.txt OUTPUT.gdm\n");
    return 2;
  }
  // The samples are read before the song because ReadSong needs their count to turn down cells
  // that name an undefined sample.
  std::vector<gdm::Sample> samples = gdm::ReadSamples(argv[2], toolkit::ReadFile(argv[2]));
  if (samples.size() > 255) toolkit::Fail(argv[2], "at most 255 samples");
  gdm::Song song =
      gdm::ReadSong(argv[1], toolkit::ReadFile(argv[1]), static_cast<int>(samples.size()));
  // WriteModule stores the pattern count minus one in a single byte, so 256 patterns become 255
  // and still fit.
  if (song.Patterns.size() > 256) toolkit::Fail(argv[1], "at most 256 patterns");
  std::vector<uint8_t> module = gdm::WriteModule(song, samples);
  toolkit::WriteFileIfChanged(argv[3], std::string(module.begin(), module.end()));
  return 0;
}
