// Reading back what the capture tool wrote: a command's output (ffprobe, ffmpeg), a shot as the
// scaled picture a video shows of it, and how far two pictures differ.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/png_file.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/sharp_scaler.h"

// Everything the shell command writes on its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

// A shot (the screen, indexed) through its palette and the shared sharp scaler, as 8-bit RGB
// of width x height; empty when the shot cannot be read.
inline std::vector<uint8_t> ScaledShot(const std::string& path, int width, int height) {
  formats::IndexedImage image;
  std::string reason;
  if (!formats::ReadIndexedPng(path, image, reason)) return {};
  uint32_t colours[256] = {};
  for (size_t i = 0; i < image.Palette.size() / 3; ++i)
    colours[i] = PackColour(image.Palette[3 * i], image.Palette[3 * i + 1], image.Palette[3 * i + 2]);
  SharpScaler scaler;
  scaler.Configure(image.Width, image.Height, width, height);
  std::vector<uint32_t> packed(size_t(width) * height);
  scaler.Scale(image.Pixels.data(), colours, packed.data(), width);
  std::vector<uint8_t> rgb;
  for (uint32_t p : packed) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
  return rgb;
}

// The mean difference per component of two pictures of one size (a huge one when they differ
// in size or are empty).
inline double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int{a[i]} - int{b[i]});
  return sum / a.size();
}
