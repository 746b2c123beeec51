// The few pieces of the machine the music code touches, for the fuzz targets: DOS files held
// in memory (a read past the end comes back short, a seek anywhere succeeds, as on DOS), the
// run-time's failure exit as an exception, and nothing attached to the sound output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake_dos {

// The run-time's failure exit, caught by the harness.
struct RunEnded {
  uint16_t Code;
};

// The files of the current directory: replaces whatever was there.
void SetFile(const std::string& name, const uint8_t* bytes, size_t size);
void RemoveAllFiles();
int OpenFileCount();

}  // namespace fake_dos
