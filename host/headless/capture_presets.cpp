#include "host/headless/capture_presets.h"

const std::vector<CapturePreset>& CapturePresets() {
  // upload: what a video site serves at its better rate without degrading it again: 2160 lines
  // (4:3), 60 frames a second as a screen at that rate shows them, H.264 4:2:0 at CRF 18 and AAC
  // at 48 kHz (the video's own), the credits held long enough to be a chapter of their own.
  // master: the machine's own rate, each pixel of the screen a 5x6 block of the picture (1600x1200
  // is 320x200 in whole multiples, 4:3), lossless H.264 on the RGB frames and FLAC, in Matroska.
  static const std::vector<CapturePreset> presets = {
      {"upload", "a video site's, .mp4",
       {"--size", "2160p", "--fps", "60", "--hold", "10"}},
      {"master", "the copy to keep, .mkv",
       {"--size", "1600x1200", "--fps", "70.086", "--lossless"}},
  };
  return presets;
}

const CapturePreset* FindCapturePreset(const std::string& name) {
  for (const CapturePreset& preset : CapturePresets())
    if (name == preset.Name) return &preset;
  return nullptr;
}

std::string CapturePresetWords() {
  std::string words;
  const auto& presets = CapturePresets();
  for (size_t i = 0; i < presets.size(); ++i)
    words += std::string(i == 0 ? "" : i + 1 == presets.size() ? " or " : ", ") + presets[i].Name;
  return words;
}
