// The crunched text-screen decoder: what each code writes, and that no stream, however
// damaged, reads past its length or writes past the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "tests/crunch_fixtures.h"
#include "video/uncrunch.h"

namespace {

using namespace crunch_fixtures;

// Checks the decoder in two ways: against hand-written streams with a known picture, and against a
// second, unbounded decoder fed with random streams. Either way the output goes to a buffer filled
// with a marker value, so cells that should not have been written are checked along with those
// that should. The table cases compare every cell by character and attribute; the random trials
// compare every byte and decode each stream twice with different bytes behind it. A last test
// decodes into the machine's own text memory through the call that takes no end pointer.
constexpr int ScreenBytes = 4000;
constexpr int Guard = 256;
constexpr uint8_t GuardByte = 0xA5;
// Expected screens start from this value too, so a cell the decoder skips matches only where no
// write was expected.
constexpr uint8_t Untouched = 0xEE;  // no stream in these tests writes this character

// A text screen with guard bands on both sides, so a stray write shows.
struct GuardedScreen {
  // Laid out as 256 guard bytes, 4000 screen bytes and 256 guard bytes. The initializer fills all
  // of it with the guard value before the constructor body marks the screen part.
  std::vector<uint8_t> memory = std::vector<uint8_t>(Guard + ScreenBytes + Guard, GuardByte);
  GuardedScreen() { std::fill(Screen(), Screen() + ScreenBytes, Untouched); }
  uint8_t* Screen() { return memory.data() + Guard; }
  uint8_t* End() { return Screen() + ScreenBytes; }
  bool GuardsIntact() const {
    for (int i = 0; i < Guard; ++i)
      if (memory[i] != GuardByte || memory[Guard + ScreenBytes + i] != GuardByte) return false;
    return true;
  }
};

// Expects Count neighbouring cells from Cell on, all with the same character and attribute. Cell
// counts cells, not bytes, so cell 5 begins at byte 10.
struct Write {
  int Cell;
  uint8_t Character;
  uint8_t Attribute;
  int Count = 1;
};

struct DecodeCase {
  const char* Name;
  Bytes Stream;
  int Length;  // -1: the whole stream
  int StartCell;
  // Applied in order, so a later entry replaces an earlier one on the same cell.
  std::vector<Write> Expected;  // every other cell stays untouched
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.Name; }

class Stream : public testing::TestWithParam<DecodeCase> {};

// Exactly the expected cells, and no other.
TEST_P(Stream, Writes) {
  const DecodeCase& c = GetParam();
  GuardedScreen screen;
  // The stream sits in front of bytes that would write cells if the decoder ever read them.
  Bytes source = Join({c.Stream, Repeat(0x58, 64)});
  // The 64 bytes added behind the stream are not counted. Each is a literal, and would also pass
  // as a run count: a space run taking 0x58 as its count would write 89 cells.
  uint16_t length = static_cast<uint16_t>(c.Length < 0 ? c.Stream.size() : c.Length);
  UncrunchInto(source.data(), screen.Screen() + 2 * c.StartCell, length, screen.End());

  std::vector<uint8_t> expected(ScreenBytes, Untouched);
  for (const Write& w : c.Expected)
    for (int k = 0; k < w.Count; ++k) {
      expected[2 * (w.Cell + k)] = w.Character;
      expected[2 * (w.Cell + k) + 1] = w.Attribute;
    }
  for (int cell = 0; cell < ScreenBytes / 2; ++cell) {
    ASSERT_EQ(screen.Screen()[2 * cell], expected[2 * cell]) << "character of cell " << cell;
    ASSERT_EQ(screen.Screen()[2 * cell + 1], expected[2 * cell + 1]) << "attribute of cell " << cell;
  }
  EXPECT_TRUE(screen.GuardsIntact());
}

// Gives 0x30 to 0x57, which are all literals. Neighbours differ, so a row shifted by one cell
// fails the comparison.
uint8_t Digitish(int i) { return static_cast<uint8_t>(0x30 + i % 40); }

Bytes EightyOneLiterals() {
  Bytes s;
  for (int i = 0; i < 81; ++i) s.push_back(Digitish(i));
  return s;
}

// Row 1 full of the first 80 of them; the 81st spilled to row 2 and was overwritten by Z.
std::vector<Write> EightyLiteralsThenZ() {
  std::vector<Write> w;
  for (int i = 0; i < 80; ++i) w.push_back({i, Digitish(i), 0});
  w.push_back({CellAt(2, 1), 0x5A, 0});
  return w;
}

// A run's count byte holds the count less one, so 4 gives five spaces. Colour codes change only
// their own bits: in BlinkingLightRedOnRed, 12 gives 0x0C, 27 makes it 0x8C and 20 makes it 0xCC.
// Writes past the end are dropped while the position still counts for what follows: in the last
// case a run of 201 has room for 159 cells, and the line advance then returns to the start of row
// 25, where 0x42 replaces a run character.
INSTANTIATE_TEST_SUITE_P(
    Uncrunch, Stream,
    testing::Values(
        DecodeCase{"LengthZeroWritesAndReadsNothing", {0x41, 0x42}, 0, 0, {}},
        DecodeCase{"LiteralBeforeAnyColourIsBlackOnBlack", {0x41}, -1, 0, {{0, 0x41, 0x00}}},
        DecodeCase{"YellowOnBlue", {14, 17, 0x41}, -1, 0, {{0, 0x41, 0x1E}}},
        DecodeCase{"RunOfFiveSpaces", {14, 25, 4}, -1, 0, {{0, 0x20, 0x0E, 5}}},
        DecodeCase{"RunOfThreeAsterisks", {26, 2, 0x2A}, -1, 0, {{0, 0x2A, 0x00, 3}}},
        DecodeCase{"RunOf256Cells", {3, 26, 255, 0x41}, -1, 0, {{0, 0x41, 0x03, 256}}},
        DecodeCase{"RunOfAControlCharacter", {26, 0, 0x01, 26, 1, 0x18}, -1, 0,
                   {{0, 0x01, 0x00}, {1, 0x18, 0x00, 2}}},
        DecodeCase{"BlinkingLightRedOnRed", {12, 27, 20, 0x41}, -1, 0, {{0, 0x41, 0xCC}}},
        DecodeCase{"SecondBlinkToggleClearsIt", {12, 27, 20, 27, 0x41}, -1, 0, {{0, 0x41, 0x4C}}},
        DecodeCase{"BackgroundKeepsBlinkAndForeground", {9, 27, 17, 0x41, 23, 0x42}, -1, 0,
                   {{0, 0x41, 0x99}, {1, 0x42, 0xF9}}},
        DecodeCase{"ForegroundKeepsBackgroundAndBlink", {27, 21, 3, 0x41, 15, 0x42}, -1, 0,
                   {{0, 0x41, 0xD3}, {1, 0x42, 0xDF}}},
        DecodeCase{"LineAdvanceGoesToColumnOneOfTheNextRow", {0x41, 0x42, 24, 0x43}, -1, 0,
                   {{CellAt(1, 1), 0x41, 0}, {CellAt(1, 2), 0x42, 0}, {CellAt(2, 1), 0x43, 0}}},
        DecodeCase{"TwoLineAdvancesLeaveARowEmpty", {0x41, 24, 24, 0x43}, -1, 0,
                   {{CellAt(1, 1), 0x41, 0}, {CellAt(3, 1), 0x43, 0}}},
        DecodeCase{"OverlongRowSpillsOnButTheLineAdvanceDoesNotFollow",
                   Join({EightyOneLiterals(), {24, 0x5A}}), -1, 0, EightyLiteralsThenZ()},
        DecodeCase{"LineAdvanceKeepsTheStartingColumn", {0x41, 0x42, 24, 0x43}, -1, CellAt(3, 10),
                   {{CellAt(3, 10), 0x41, 0}, {CellAt(3, 11), 0x42, 0}, {CellAt(4, 10), 0x43, 0}}},
        DecodeCase{"CodesTwentyEightToThirtyOneChangeNothing", {14, 28, 29, 30, 31, 0x41}, -1, 0,
                   {{0, 0x41, 0x0E}}},
        DecodeCase{"CodesTwentyEightToThirtyOneUseUpTheLength", {28, 29, 30, 31, 0x41}, 4, 0, {}},
        // Damaged streams: nothing past the length is read, nothing past the screen written.
        DecodeCase{"SpaceRunWithoutItsCountEndsTheDecoding", {0x41, 25}, -1, 0, {{0, 0x41, 0}}},
        DecodeCase{"CharacterRunWithoutItsCountEndsTheDecoding", {0x41, 26}, -1, 0,
                   {{0, 0x41, 0}}},
        DecodeCase{"CharacterRunWithoutItsCharacterEndsTheDecoding", {0x41, 26, 5}, -1, 0,
                   {{0, 0x41, 0}}},
        DecodeCase{"RunCutShortByTheLength", {0x41, 26, 5, 0x2A, 0x42}, 3, 0, {{0, 0x41, 0}}},
        DecodeCase{"LengthShorterThanTheStream", {0x41, 0x42, 0x43, 0x44}, 2, 0,
                   {{0, 0x41, 0}, {1, 0x42, 0}}},
        DecodeCase{"LiteralsPastTheLastCellAreDropped", {0x41, 0x42, 0x43}, -1, 1999,
                   {{1999, 0x41, 0}}},
        DecodeCase{"RunPastTheLastCellIsCutAtTheEnd", {7, 26, 255, 0x2D}, -1, CellAt(25, 1),
                   {{CellAt(25, 1), 0x2D, 0x07, 80}}},
        DecodeCase{"LineAdvancesBelowTheScreenWriteNothing",
                   Join({{0x41}, Repeat(24, 30), {0x42, 26, 255, 0x43}}), -1, CellAt(24, 5),
                   {{CellAt(24, 5), 0x41, 0}}},
        DecodeCase{"LastRowOverflowedThenALineAdvanceBack",
                   {0x41, 26, 200, 0x2E, 24, 0x42}, -1, CellAt(24, 1),
                   {{CellAt(24, 1), 0x41, 0}, {CellAt(24, 2), 0x2E, 0, 159},
                    {CellAt(25, 1), 0x42, 0}}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.Name); });

// The straightforward reading of the format, with room for any position a short stream can
// reach, to hold the decoder's bounded writes against.
std::vector<uint8_t> ReferenceDecode(const Bytes& stream, size_t length, size_t startByte) {
  // No byte moves the position further than a full run's 512 bytes plus a line advance's 160, so
  // length times 672 beyond the start is always enough and the writes below need no bounds check.
  std::vector<uint8_t> memory(ScreenBytes + startByte + 2 * (length * 256 + length * 80), Untouched);
  // Kept apart from the output position because a line advance counts from the start of the
  // current line, however far the text has run on.
  size_t lineStart = startByte, output = startByte, at = 0;
  uint8_t attribute = 0;
  auto put = [&](uint8_t character) {
    memory[output] = character;
    memory[output + 1] = attribute;
    output += 2;
  };
  while (at < length) {
    uint8_t b = stream[at++];
    // Codes 28 to 31 match no branch, so they use up one byte and change nothing.
    if (b >= 32) put(b);
    else if (b <= 15) attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
    else if (b <= 23) attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
    else if (b == 24) output = lineStart += 160;
    else if (b == 25 || b == 26) {
      // A space run needs one more byte and a character run two, which is b - 24. If they are not
      // all within the length, decoding ends before anything of the run is written.
      if (length - at < static_cast<size_t>(b - 24)) break;
      int n = stream[at++] + 1;
      // The count must be taken first, since the character follows it in the stream.
      uint8_t character = b == 26 ? stream[at++] : 0x20;
      for (int k = 0; k < n; ++k) put(character);
    } else if (b == 27) attribute ^= 0x80;
  }
  return memory;
}

TEST(UncrunchBounds, RandomStreamsStayInsideTheScreenAndTheLength) {
  // The fixed seed gives the same trials on every run, so a trial number in a failure message can
  // be reproduced.
  std::mt19937 random(1994);
  for (int trial = 0; trial < 3000; ++trial) {
    size_t length = random() % 400;
    Bytes stream(length);
    for (uint8_t& b : stream) {
      // Mostly codes, so runs, line advances and colour changes all come up often.
      unsigned pick = random() % 8;
      // Three picks in eight force a code from 24 to 27; the others take any byte value, including
      // literals and colours.
      b = pick < 3 ? static_cast<uint8_t>(24 + random() % 4) : static_cast<uint8_t>(random());
    }
    int startCell = static_cast<int>(random() % 2000);
    // Two different tails behind the stream: if the decoder read either, the results differ.
    Bytes tailA(16), tailB(16);
    for (size_t i = 0; i < 16; ++i) {
      tailA[i] = static_cast<uint8_t>(random());
      // The XOR with a nonzero value makes every byte of the two tails differ: 0x41, a literal,
      // becomes 0x1B, the blink toggle.
      tailB[i] = static_cast<uint8_t>(tailA[i] ^ 0x5A);
    }
    GuardedScreen screenA, screenB;
    Bytes sourceA = Join({stream, tailA}), sourceB = Join({stream, tailB});
    UncrunchInto(sourceA.data(), screenA.Screen() + 2 * startCell,
                 static_cast<uint16_t>(length), screenA.End());
    UncrunchInto(sourceB.data(), screenB.Screen() + 2 * startCell,
                 static_cast<uint16_t>(length), screenB.End());
    ASSERT_TRUE(screenA.GuardsIntact()) << "trial " << trial;
    // Compares the guard bands as well as the screens, because memory holds both.
    ASSERT_EQ(screenA.memory, screenB.memory) << "read past the length, trial " << trial;

    std::vector<uint8_t> reference = ReferenceDecode(stream, length, 2 * startCell);
    for (int i = 0; i < ScreenBytes; ++i) {
      // The position never moves back before the start, so everything ahead of it must be
      // untouched. What the reference wrote beyond byte 4000 is not compared; the decoder must
      // have dropped it.
      uint8_t want = i < 2 * startCell ? Untouched : reference[i];
      ASSERT_EQ(screenA.Screen()[i], want) << "byte " << i << ", trial " << trial;
    }
  }
}

TEST(UncrunchBounds, DecodesIntoTextMemoryAndStopsAtItsEnd) {
  // Text memory is shared by the whole process, so it is marked first to clear what an earlier
  // test may have left.
  std::fill(pc::TextMemory, pc::TextMemory + pc::TextBytes, Untouched);
  // Starting at the last cell but one, the literal takes column 79 and the run of 256 has room for
  // a single cell, column 80.
  const Bytes stream = {14, 0x41, 26, 255, 0x42};
  Uncrunch(stream.data(), pc::TextMemory + 2 * CellAt(25, 79), static_cast<uint16_t>(stream.size()));
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 78)], Untouched);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 79)], 0x41);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 79) + 1], 0x0E);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 80)], 0x42);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 80) + 1], 0x0E);
}

}  // namespace
