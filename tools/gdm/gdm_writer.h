// Lays the song and its samples out as a GDM 1.0 file: header, order list, sample headers,
// patterns, sample data, in that order, each block right behind the previous one.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gdm/sample_synth.h"
#include "tools/gdm/song_source.h"

namespace gdm {

constexpr int HeaderBytes = 157;
constexpr int SampleHeaderBytes = 62;

std::vector<uint8_t> PackPattern(const Pattern& pattern, int channels);
std::vector<uint8_t> WriteModule(const Song& song, const std::vector<Sample>& samples);

}  // namespace gdm
