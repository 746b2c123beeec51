// The module's structure as both the resource builder and the machine's sound card judge it:
// one walk of the header's blocks, with a pattern of no rows refused at its edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/gdm_layout.h"
#include "formats/little_endian.h"
#include "pc/pc.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

constexpr size_t PatternsAt = 0x7B;
constexpr size_t SampleDataAt = 0x84;

// The built module with its first pattern replaced by one whose length word says `length`,
// followed by length - 2 empty rows; the sample data that follows the patterns moves along.
std::vector<uint8_t> WithFirstPatternOf(uint16_t length) {
  std::vector<uint8_t> m = ReadBytes(BuiltModule());
  const uint32_t at = formats::Read32(m.data() + PatternsAt);
  const uint16_t old = formats::Read16(m.data() + at);
  const size_t rows = length > 2 ? length - 2u : 0u;
  std::vector<uint8_t> pattern(2 + rows, 0);
  formats::Put16(pattern, 0, length);
  m.erase(m.begin() + at, m.begin() + at + old);
  m.insert(m.begin() + at, pattern.begin(), pattern.end());
  const uint32_t data = formats::Read32(m.data() + SampleDataAt);
  formats::Put32(m, SampleDataAt, static_cast<uint32_t>(data - old + pattern.size()));
  return m;
}

struct PatternCase {
  const char* name;
  uint16_t length;
  bool whole;
};

class FirstPattern : public ::testing::TestWithParam<PatternCase> {};

// Judged by its length in the walk of the module.
TEST_P(FirstPattern, ByTheWalk) {
  const PatternCase& c = GetParam();
  const std::vector<uint8_t> m = WithFirstPatternOf(c.length);
  const formats::ModuleFault fault = formats::FindModuleFault(m.data(), m.size());
  if (c.whole) {
    EXPECT_EQ(fault.What, "");
  } else {
    EXPECT_EQ(fault.What, "pattern 0 has no rows");
    EXPECT_EQ(fault.Offset, formats::Read32(m.data() + PatternsAt));
  }
}

// The card refuses what the walk refuses (4) before it asks for a driver, so with none
// loaded a whole module gets as far as "no card" (3).
TEST_P(FirstPattern, ByTheSoundCard) {
  const PatternCase& c = GetParam();
  const std::vector<uint8_t> m = WithFirstPatternOf(c.length);
  pc::SoundDriverShutDown();
  uint16_t useEms = 1;
  EXPECT_EQ(pc::SoundDriverLoadModule(m.data(), static_cast<uint32_t>(m.size()), useEms),
            c.whole ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    ModuleLayout, FirstPattern,
    ::testing::Values(PatternCase{"LengthZero", 0, false}, PatternCase{"LengthOne", 1, false},
                      PatternCase{"OnlyTheLengthWord", 2, false},
                      PatternCase{"OneEmptyRow", 3, true}, PatternCase{"SixtyFourEmptyRows", 66, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleLayout, TheBuiltModuleIsWhole) {
  const std::vector<uint8_t> m = ReadBytes(BuiltModule());
  EXPECT_EQ(formats::FindModuleFault(m.data(), m.size()).What, "");
}

struct CutCase {
  const char* name;
  size_t keep;  // bytes of the built module left
  const char* what;
};

TEST(ModuleLayout, ACutModuleNamesWhereItEnds) {
  const std::vector<uint8_t> whole = ReadBytes(BuiltModule());
  const uint32_t patterns = formats::Read32(whole.data() + PatternsAt);
  const CutCase cases[] = {
      {"InTheHeader", 100, "the file ends inside the 157-byte header"},
      {"InTheFirstPattern", patterns + 10, "pattern 0 runs past the end"},
      {"InTheSampleData", whole.size() - 1, "the data of sample 16 runs past the end"},
  };
  for (const CutCase& c : cases) {
    const formats::ModuleFault fault = formats::FindModuleFault(whole.data(), c.keep);
    EXPECT_EQ(fault.What, c.what) << c.name;
  }
}

TEST(LittleEndian, FieldsRoundTripAtAnyOffset) {
  const uint32_t values[] = {0, 1, 0xFF, 0x1234, 0xFFFF, 0x12345678, 0xFFFFFFFF};
  for (uint32_t value : values) {
    for (size_t at : {0u, 1u, 3u}) {
      std::vector<uint8_t> buffer(8, 0xAA);
      formats::Put32(buffer, at, value);
      EXPECT_EQ(formats::Read32(buffer.data() + at), value) << value << " at " << at;
      EXPECT_EQ(buffer[at], value & 0xFF);          // lowest byte first
      EXPECT_EQ(buffer[at + 3], value >> 24);
      EXPECT_EQ(buffer[at + 4], 0xAA) << "wrote past the field";
      std::string text(4, '\0');
      formats::Put16(text, 1, value);
      EXPECT_EQ(formats::Read16(reinterpret_cast<const uint8_t*>(text.data()) + 1), value & 0xFFFF);
      EXPECT_EQ(text[3], '\0');
    }
  }
}

}  // namespace
