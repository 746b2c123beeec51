// The theme as written by the build: its header, its samples, and how long both host players
// say it lasts.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cstring>
#include <libopenmpt/libopenmpt.hpp>

#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

// Compares raw bytes at fixed offsets, apart from any module parser, so a header that both players
// would tolerate but that differs from the expected layout still fails here.
TEST(Module, HeaderHoldsTheSongsFacts) {
  const std::vector<uint8_t> m = ReadBytes(BuiltModule());
  // An ASSERT, since the checks below index up to byte 156 without looking at the size again.
  ASSERT_GT(m.size(), 157u);
  EXPECT_LT(m.size(), 80u * 1024u);  // compact: 8-bit samples, short loops
  // The three "last" fields hold a count less one: 17 stands for 18 orders, 19 for 20 patterns and
  // 15 for 16 samples, the counts both players report further down.
  struct Field {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  } const fields[] = {
      {"signature", 0, {'G', 'D', 'M', 0xFE}},
      {"end-of-file mark", 68, {0x0D, 0x0A, 0x1A}},
      {"second signature", 71, {'G', 'M', 'F', 'S'}},
      {"version 1.0", 75, {1, 0}},
      {"musician", 36, {'U', 'n', 'k', 'n', 'o', 'w', 'n', 0}},
      {"pan map", 81, {8, 8, 8, 8, 0xFF}},
      {"master volume, speed, bpm", 113, {64, 3, 125}},
      {"original format S3M", 116, {3, 0}},
      {"last order", 122, {17}},
      {"last pattern", 127, {19}},
      {"last sample", 136, {15}},
  };
  for (const Field& f : fields)
    EXPECT_TRUE(std::equal(f.bytes.begin(), f.bytes.end(), m.begin() + static_cast<long>(f.at)))
        << f.name;
  for (size_t i = 4; i < 36; ++i) EXPECT_EQ(m[i], 0) << "title byte " << i;
  // The pan map starts at byte 81 for channel 1, so byte 85 is channel 5 and byte 112 is channel
  // 32; only the first four channels have a position.
  for (size_t i = 85; i < 113; ++i) EXPECT_EQ(m[i], 0xFF) << "pan of channel " << i - 80;
  for (size_t i = 137; i < 157; ++i) EXPECT_EQ(m[i], 0) << "message and extras, byte " << i;
  // Each order names one of the patterns.
  const uint32_t orders = Dword(m, 118);
  for (uint32_t i = 0; i < 18; ++i) EXPECT_LT(m[orders + i], 20) << "order " << i;
}

TEST(Module, SamplesAreEightBitMonoWithLoopsToTheirEnd) {
  const std::vector<uint8_t> m = ReadBytes(BuiltModule());
  ASSERT_GT(m.size(), 157u);
  const uint32_t headers = Dword(m, 128), data = Dword(m, 132);
  uint32_t total = 0;
  for (int s = 0; s < 16; ++s) {
    // Sample headers lie back to back, 62 bytes each, so sample 16 starts 930 bytes after the
    // first.
    const size_t h = headers + 62u * static_cast<size_t>(s);
    const uint32_t length = Dword(m, h + 0x2D), begin = Dword(m, h + 0x31), end = Dword(m, h + 0x35);
    const uint8_t flags = m[h + 0x39];
    EXPECT_TRUE(flags == 0x04 || flags == 0x05) << "sample " << s + 1;
    EXPECT_LE(m[h + 0x3C], 64) << "sample " << s + 1;
    EXPECT_EQ(m[h + 0x3D], 0xFF) << "sample " << s + 1;
    EXPECT_GT(length, 0u) << "sample " << s + 1;
    if (flags & 1) {
      // The loop end is stored one past the length: a looped sample of 1,000 bytes must say 1,001,
      // while its begin stays below 1,000.
      EXPECT_EQ(end, length + 1) << "sample " << s + 1;
      EXPECT_LT(begin, length) << "sample " << s + 1;
    } else {
      EXPECT_EQ(end, 0u) << "sample " << s + 1;
    }
    total += length;
  }
  // The sample data runs to the end of the file, with nothing behind it.
  EXPECT_EQ(data + total, m.size());
}

TEST(Module, BothPlayersAgreeOnTheSong) {
  const std::vector<uint8_t> m = ReadBytes(BuiltModule());
  ASSERT_GT(m.size(), 157u);
  openmpt::module mpt(m);
  EXPECT_EQ(mpt.get_num_channels(), 4);
  EXPECT_EQ(mpt.get_num_orders(), 18);
  EXPECT_EQ(mpt.get_num_patterns(), 20);
  EXPECT_EQ(mpt.get_num_samples(), 16);
  EXPECT_EQ(mpt.get_current_speed(), 3);
  EXPECT_EQ(mpt.get_current_tempo(), 125);
  // At tempo 125 a tick lasts 2.5 / 125 s = 20 ms, so a row of 3 ticks takes 60 ms and 64 rows
  // take 3.84 s; 18 orders of that make 69.12 s. The sum holds only while no effect skips rows or
  // changes the timing, which the loop below checks.
  EXPECT_NEAR(mpt.get_duration_seconds(), 69.12, 0.001);
  EXPECT_EQ(mpt.get_metadata("type"), "gdm");
  EXPECT_EQ(mpt.get_metadata("originaltype"), "s3m");
  // No jump, break, speed or tempo change anywhere (S3M letters B, C, A, T).
  for (int p = 0; p < mpt.get_num_patterns(); ++p)
    for (int r = 0; r < mpt.get_pattern_num_rows(p); ++r)
      for (int c = 0; c < 4; ++c) {
        const std::string effect =
            mpt.format_pattern_row_channel_command(p, r, c, openmpt::module::command_effect);
        EXPECT_TRUE(effect != "A" && effect != "B" && effect != "C" && effect != "T")
            << "pattern " << p << " row " << r << " channel " << c << ": " << effect;
      }

  xmp_context xmp = xmp_create_context();
  ASSERT_EQ(xmp_load_module_from_memory(xmp, const_cast<uint8_t*>(m.data()), static_cast<long>(m.size())), 0);
  xmp_module_info info;
  xmp_get_module_info(xmp, &info);
  EXPECT_EQ(info.mod->chn, 4);
  EXPECT_EQ(info.mod->len, 18);
  EXPECT_EQ(info.mod->pat, 20);
  EXPECT_EQ(info.mod->smp, 16);
  EXPECT_EQ(info.mod->spd, 3);
  EXPECT_EQ(info.mod->bpm, 125);
  // In milliseconds, the same 69.12 s as above.
  EXPECT_EQ(info.seq_data[0].duration, 69120);
  // info.mod points into the loaded module, so the checks above have to come before this release.
  xmp_release_module(xmp);
  xmp_free_context(xmp);
}

}  // namespace
