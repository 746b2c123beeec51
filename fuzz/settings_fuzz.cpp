// Reads any bytes as the settings file: every line is taken or named as a fault (never more
// faults than lines), and what is taken, written out again, reads back the same without a
// fault. Merging settings into the bytes leaves them as they are when the file gives those
// values already, and otherwise reads back with every merged value and the rest unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/settings_file.h"

namespace {

Settings Parse(const std::string& text) {
  std::vector<std::string> faults;
  return ParseSettings(text, "fuzz.conf", faults);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> faults;
  const Settings settings = ParseSettings(text, "fuzz.conf", faults);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  if (faults.size() > lines + 1) std::abort();
  for (const std::string& fault : faults)
    if (fault.rfind("fuzz.conf:", 0) != 0) std::abort();
  if (settings.Volume && (*settings.Volume < 0 || *settings.Volume > 100)) std::abort();
  if (settings.Width.has_value() != settings.Height.has_value()) std::abort();
  std::vector<std::string> again;
  if (!(ParseSettings(FormatSettings(settings), "fuzz.conf", again) == settings) || !again.empty()) std::abort();

  if (!text.empty() && MergeSettings(text, settings) != text) std::abort();
  Settings changes;
  changes.Volume = static_cast<int>(size % 101);
  changes.Muted = size % 2 == 0;
  changes.Width = 320 + static_cast<int>(size % 7);
  changes.Height = 240;
  const std::string merged = MergeSettings(text, changes);
  Settings expected = settings;
  expected.Volume = changes.Volume;
  expected.Muted = changes.Muted;
  expected.Width = changes.Width;
  expected.Height = changes.Height;
  if (!(Parse(merged) == expected)) std::abort();
  return 0;
}
