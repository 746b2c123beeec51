// Small files and environment settings for the music tests: a fresh folder per test that the
// machine takes as DOS's current directory, and the built executable and module.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "host/headless/temp_folder.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "tests/machine_runner.h"

namespace music_fixtures {

// A fresh folder for one test under $TMPDIR, removed with all it holds when it goes out of
// scope, whether the test passed or failed.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string why;
    folder_.Make("rovuruva-test", why);
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string BuiltExe() { return std::string(ROVURUVA_RUN_DIR) + "/ROVURUVA.EXE"; }
inline std::string BuiltModule() { return std::string(ROVURUVA_BUILD_DIR) + "/generated/rovuruva.gdm"; }

inline uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return formats::Read16(b.data() + at); }
inline uint32_t Dword(const std::vector<uint8_t>& b, size_t at) { return formats::Read32(b.data() + at); }

// Sets or clears the two card variables for one test, and puts the old values back after.
class CardEnvironment {
 public:
  CardEnvironment(const char* ultrasnd, const char* blaster) {
    Save("ULTRASND", ultrasnd_);
    Save("BLASTER", blaster_);
    Set("ULTRASND", ultrasnd);
    Set("BLASTER", blaster);
  }
  ~CardEnvironment() {
    Set("ULTRASND", ultrasnd_.first ? ultrasnd_.second.c_str() : nullptr);
    Set("BLASTER", blaster_.first ? blaster_.second.c_str() : nullptr);
  }

 private:
  static void Save(const char* name, std::pair<bool, std::string>& slot) {
    const char* value = std::getenv(name);
    slot = {value != nullptr, value ? value : ""};
  }
  static void Set(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  std::pair<bool, std::string> ultrasnd_, blaster_;
};

// Start-up's music up to the loaded song: the card chosen from the environment, the resource
// area found, the driver and the module loaded. Runs inside a program on the machine.
inline void LoadCardAndSong() {
  DetectSoundCard();
  LocateResources();
  LoadSoundDriver();
  LoadMusicModule();
}

// What the sound selection makes of the environment in force, on a fresh machine.
struct CardChoice {
  bool Enabled = false;
  uint16_t DriverOffset = 0xABCD;
};
inline CardChoice ChooseCard() {
  CardChoice choice;
  RunOnMachine([&] {
    ResetMusicState();
    DetectSoundCard();
    choice = {SoundEnabled, ::DriverOffset};
  });
  return choice;
}

}  // namespace music_fixtures
