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

#include "host/headless/temp_folder.h"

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

inline uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
inline uint32_t Dword(const std::vector<uint8_t>& b, size_t at) {
  return Word(b, at) | static_cast<uint32_t>(Word(b, at + 2)) << 16;
}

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

}  // namespace music_fixtures
