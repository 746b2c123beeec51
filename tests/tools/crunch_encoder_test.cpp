// The credits encoder: the shortest stream for a screen, screens that come back as they
// looked, the stream's figures and the code page it reads characters through.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/crunch_fixtures.h"
#include "tools/crunch/crunch_encoder.h"

namespace {

using namespace crunch_fixtures;

// Checks the encoder from both ends: fixed screens must give exact bytes, and random ones must
// decode to the same look without wasted codes. Text() and Cells() build the cell lists that
// MakeScreen turns into a screen. In the stream, bytes up to 15 set the foreground, 16 to 23 the
// background, 24 moves to the next row, 25 and 26 start runs, 27 toggles blink and bytes from 32
// up are literals. A run's count byte is its length less one.
std::vector<ScreenCell> Text(int row, int column, const std::string& text, uint8_t attribute) {
  std::vector<ScreenCell> cells;
  for (size_t i = 0; i < text.size(); ++i)
    cells.push_back({row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute});
  return cells;
}

// Joins the parts in the order given, so a case can mix rows and colours.
std::vector<ScreenCell> Cells(std::initializer_list<std::vector<ScreenCell>> parts) {
  std::vector<ScreenCell> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct EncodeCase {
  const char* Name;
  std::vector<ScreenCell> Screen;
  // Compared byte for byte, so it also fixes which of several equally short streams is chosen.
  Bytes Stream;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.Name; }

class ShortestStream : public testing::TestWithParam<EncodeCase> {};

TEST_P(ShortestStream, For) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(crunch::Encode(MakeScreen(c.Screen)), c.Stream);
}

// Ties go to literals: three x cost three bytes either way. A run that would end the stream gives
// up its last cell to a literal, although that costs a byte: five x become 26, 3, x and then x. In
// the full row, 24 line advances reach row 25, 26 with 78 writes 79 cells, and a literal fills
// column 80. Characters below 32 would be read as codes, so they need a run even for one cell.
INSTANTIATE_TEST_SUITE_P(
    Crunch, ShortestStream,
    testing::Values(
        EncodeCase{"BlankScreenIsEmpty", {}, {}},
        EncodeCase{"ColourCodeOnlyWhenItChanges", Text(1, 1, "Hi", 0x07), {7, 'H', 'i'}},
        EncodeCase{"LeadingSpacesAsARun", Text(1, 4, "x", 0x07), {25, 2, 7, 'x'}},
        EncodeCase{"TwoSpacesStayLiterals", Text(1, 3, "x", 0x07), {' ', ' ', 7, 'x'}},
        EncodeCase{"ThreeEqualCharactersStayLiterals", Text(1, 1, "xxx", 0x02),
                   {2, 'x', 'x', 'x'}},
        EncodeCase{"RunButTheLastCellIsALiteral", Text(1, 1, "xxxxx", 0x02),
                   {2, 26, 3, 'x', 'x'}},
        EncodeCase{"RunInsideTheScreen", Cells({Text(1, 1, "xxxxx", 0x02), Text(2, 1, "y", 0x02)}),
                   {2, 26, 4, 'x', 24, 'y'}},
        EncodeCase{"EmptyRowsAreBareLineAdvances",
                   Cells({Text(1, 1, "a", 0x07), Text(4, 1, "b", 0x07)}), {7, 'a', 24, 24, 24, 'b'}},
        EncodeCase{"TrailingBlanksAreLeftOut",
                   Cells({Text(1, 1, "a   ", 0x07), Text(1, 5, "  ", 0x03), Text(2, 1, "b", 0x07)}),
                   {7, 'a', 24, 'b'}},
        EncodeCase{"TrailingSpacesOnColourAreKept", Cells({Text(1, 1, "a", 0x07), Text(1, 2, "   ", 0x10)}),
                   {7, 'a', 17, ' ', ' ', ' '}},
        EncodeCase{"SpacesIgnoreTheirForeground",
                   Cells({Text(1, 1, "a", 0x04), Text(1, 2, " ", 0x09), Text(1, 3, "b", 0x04)}),
                   {4, 'a', ' ', 'b'}},
        EncodeCase{"SpacesOfOneBackgroundFormOneRun",
                   Cells({Text(1, 1, "    ", 0x21), Text(1, 5, "    ", 0x2E), Text(1, 9, "z", 0x2E)}),
                   {18, 25, 7, 14, 'z'}},
        EncodeCase{"BackgroundThenForeground", Text(1, 1, "a", 0x17), {17, 7, 'a'}},
        EncodeCase{"BlinkIsAToggle", Cells({Text(1, 1, "a", 0x87), Text(1, 2, "b", 0x07)}),
                   {7, 27, 'a', 27, 'b'}},
        EncodeCase{"ControlCharacterOnlyInARun",
                   {{1, 1, 0x01, 0x07}, {1, 2, 'a', 0x07}}, {7, 26, 0, 0x01, 'a'}},
        EncodeCase{"StreamCannotEndOnALiteralOfAControlCharacter",
                   {{1, 1, 0x1A, 0x07}}, {7, 26, 0, 0x1A}},
        EncodeCase{"FullRowReachesColumnEighty", Text(25, 1, std::string(80, '='), 0x05),
                   Join({Repeat(24, 24), {5, 26, 78, '=', '='}})}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.Name); });

// Random screens with the texture of real ones: stretches of one character, blank gaps,
// colours that hold for a while, whole empty rows.
crunch::Screen RandomScreen(std::mt19937& random) {
  crunch::Screen screen = crunch::BlankScreen();
  uint8_t character = 'a', attribute = 0x07;
  // Drawn once for the whole screen: from none to three in eight of its rows stay empty, so both
  // dense and sparse screens occur.
  int emptyRowChance = static_cast<int>(random() % 4);
  for (int row = 0; row < 25; ++row) {
    if (static_cast<int>(random() % 8) < emptyRowChance) continue;
    // From 0 to 80, so a row can also fill the last column, where the cursor has to wrap.
    int length = static_cast<int>(random() % 81);
    for (int column = 0; column < length; ++column) {
      if (random() % 3 == 0) {
        unsigned kind = random() % 6;
        // A sixth of the draws are spaces and a sixth control characters, which would be rare
        // among plain random bytes but take their own paths in the encoder.
        character = kind == 0 ? 0x20 : kind == 1 ? static_cast<uint8_t>(random() % 32)
                                                 : static_cast<uint8_t>(random());
      }
      if (random() % 5 == 0) attribute = static_cast<uint8_t>(random());
      // A cell is two bytes, the character and then its attribute, at row and column counted from
      // 0.
      screen[2 * (80 * row + column)] = character;
      screen[2 * (80 * row + column) + 1] = attribute;
    }
  }
  return screen;
}

TEST(EncoderRoundTrip, RandomScreensComeBackAsTheyLooked) {
  // The fixed seed and plain remainders make the same 500 screens on each run, so a trial number
  // in a failure can be repeated.
  std::mt19937 random(437);
  for (int trial = 0; trial < 500; ++trial) {
    crunch::Screen screen = RandomScreen(random);
    Bytes stream = crunch::Encode(screen);
    ASSERT_LE(stream.size(), 65535u);
    // Compares looks, not bytes, since the encoder drops what cannot be seen, such as the
    // foreground of a space; -1 means no difference.
    ASSERT_EQ(crunch::FirstVisibleDifference(screen, Decode(stream)), -1) << "trial " << trial;

    // The stream is lean: no colour code that leaves the attribute as it was, no run that
    // literals would match in size, and it ends on a literal whenever the last cell allows.
    uint8_t attribute = 0;
    for (size_t at = 0; at < stream.size(); ++at) {
      uint8_t b = stream[at], before = attribute;
      // Each colour code replaces its own bits and keeps the rest: 14 and then 17 give 0x0E and
      // then 0x1E. The background mask 0x8F spares the blink bit, which only 27 changes.
      if (b <= 15) attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
      else if (b <= 23) attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
      else if (b == 27) attribute ^= 0x80;
      if (b <= 23 || b == 27) {
        ASSERT_NE(attribute, before) << "idle code at " << at;
      }
      ASSERT_FALSE(b >= 28 && b <= 31);
      if (b == 25) {
        ASSERT_GE(stream[at + 1], 2) << "run of fewer than 3 spaces at " << at;
        // Steps over the count; otherwise a count such as 7 would be judged as a colour code.
        ++at;
      } else if (b == 26) {
        // A character run takes three bytes, so it pays only from four cells, a count byte of 3,
        // unless the character cannot be a literal.
        ASSERT_TRUE(stream[at + 2] < 32 || stream[at + 1] >= 3) << "short run at " << at;
        at += 2;
      }
    }
    crunch::StreamFigures figures = crunch::MeasureStream(stream);
    int lastCell = -1;
    for (int cell = 0; cell < 2000; ++cell)
      if (!crunch::IsBlankCell(screen[2 * cell], screen[2 * cell + 1])) lastCell = cell;
    // A blank screen gives an empty stream, which has no ending to judge.
    if (lastCell >= 0) {
      EXPECT_EQ(figures.EndsOnLiteral, screen[2 * lastCell] >= 32) << "trial " << trial;
    }
  }
}

TEST(StreamFigures, CountsEveryKindOfToken) {
  crunch::StreamFigures f =
      crunch::MeasureStream({14, 17, 'A', 25, 4, 24, 26, 2, '*', 27, 28, 31, 26, 0, 0x01, 'B'});
  EXPECT_EQ(f.Literals, 2);
  EXPECT_EQ(f.ForegroundCodes, 1);
  EXPECT_EQ(f.BackgroundCodes, 1);
  EXPECT_EQ(f.LineAdvances, 1);
  EXPECT_EQ(f.BlinkToggles, 1);
  EXPECT_EQ(f.IgnoredCodes, 2);
  EXPECT_EQ(f.SpaceRuns, 1);
  EXPECT_EQ(f.CharacterRuns, 2);
  // The run of 26, 0, 0x01 is a single cell; the longest is 25, 4 with five spaces.
  EXPECT_EQ(f.ShortestRun, 1);
  EXPECT_EQ(f.LongestRun, 5);
  // Two literals and runs of 5, 3 and 1 cells.
  EXPECT_EQ(f.CellsWritten, 11);
  // 14 gives 0x0E, 17 makes it 0x1E and the blink toggle adds 0x80.
  EXPECT_EQ(f.FinalAttribute, 0x9E);
  EXPECT_TRUE(f.EndsOnLiteral);
  EXPECT_FALSE(f.Truncated);

  // A byte of 32 or more that is a run's argument is not a literal ending.
  crunch::StreamFigures run = crunch::MeasureStream({26, 3, 'x'});
  EXPECT_FALSE(run.EndsOnLiteral);
  // A character run needs a count and a character; here the stream stops after the count.
  EXPECT_TRUE(crunch::MeasureStream({'A', 26, 3}).Truncated);
}

TEST(Cp437, EveryCodeFromOneUpMapsBothWays) {
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(crunch::Cp437FromUnicode(crunch::UnicodeFromCp437(static_cast<uint8_t>(byte))), byte);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2591'), 0xB0);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2588'), 0xDB);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2580'), 0xDF);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2219'), 0xF9);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u25A0'), 0xFE);
  // A tab is refused although 9 is a valid code: that code stands for a picture character, not for
  // U+0009.
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\t'), -1);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u00E3'), -1);
}

}  // namespace
