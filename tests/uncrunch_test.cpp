// The crunched text-screen decoder, the credits encoder that feeds it, and the built-in
// credits screen they produce together.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "pc/pc.h"
#include "tools/common/diagnostics.h"
#include "tools/crunch/crunch_encoder.h"
#include "video/uncrunch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 25 rows of 80 cells, each a character byte followed by an attribute byte.
constexpr int ScreenBytes = 4000;
// Room for 128 stray cells on either side; a write beyond that would leave the vector and go
// unseen by GuardsIntact.
constexpr int Guard = 256;
constexpr uint8_t GuardByte = 0xA5;
constexpr uint8_t Untouched = 0xEE;  // no stream in these tests writes this character

// Gives a 0-based cell number: row 1, column 1 is 0 and row 25, column 80 is 1999. Callers double
// it for the character's byte and add 1 for the attribute. Nothing is checked, so column 81 is
// column 1 of the next row.
int CellAt(int row, int column) { return 80 * (row - 1) + (column - 1); }  // 1-based

// A text screen with guard bands on both sides, so a stray write shows.
struct GuardedScreen {
  // The three parts are one allocation, so a write just past either edge of the screen still lands
  // in memory the test owns and can examine.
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

// Describes a stretch of equal cells in the expected picture. Cell is 0-based, as CellAt returns
// it.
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
  // A 0-based cell, which the test turns into a byte offset. Line advances come back to its
  // column, as in LineAdvanceKeepsTheStartingColumn, where the start at column 10 puts the next
  // row's character at column 10.
  int StartCell;
  std::vector<Write> Expected;  // every other cell stays untouched
};

// GoogleTest calls this to show the parameter in its messages; the name says more than the raw
// bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.Name; }

// The round brackets matter: in braces the two values would be taken as a list of two bytes.
Bytes Repeat(uint8_t byte, int count) { return Bytes(static_cast<size_t>(count), byte); }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class UncrunchCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(UncrunchCases, WritesExactlyTheExpectedCells) {
  const DecodeCase& c = GetParam();
  GuardedScreen screen;
  // The stream sits in front of bytes that would write cells if the decoder ever read them.
  Bytes source = Join({c.Stream, Repeat(0x58, 64)});
  // -1 stands for the size of the stream without the tail joined on behind it. A case can give
  // less, as CodesTwentyEightToThirtyOneUseUpTheLength does: its length of 4 ends just before the
  // 0x41.
  uint16_t length = static_cast<uint16_t>(c.Length < 0 ? c.Stream.size() : c.Length);
  UncrunchInto(source.data(), screen.Screen() + 2 * c.StartCell, length, screen.End());

  std::vector<uint8_t> expected(ScreenBytes, Untouched);
  // Starting from an untouched screen and applying the entries in order lets a later entry replace
  // an earlier one, as the stream itself does when it returns to a written cell.
  for (const Write& w : c.Expected)
    for (int k = 0; k < w.Count; ++k) {
      expected[2 * (w.Cell + k)] = w.Character;
      expected[2 * (w.Cell + k) + 1] = w.Attribute;
    }
  for (int cell = 0; cell < ScreenBytes / 2; ++cell) {
    ASSERT_EQ(screen.Screen()[2 * cell], expected[2 * cell]) << "character of cell " << cell;
    ASSERT_EQ(screen.Screen()[2 * cell + 1], expected[2 * cell + 1]) << "attribute of cell " << cell;
  }
  // Reached when all cells matched. Writes outside the screen cannot show in the comparison above
  // and are caught here.
  EXPECT_TRUE(screen.GuardsIntact());
}

// i = 39 gives 0x57 and i = 40 starts again at 0x30. The values stay at 32 or above, so each is a
// literal and none is read as a code.
uint8_t Digitish(int i) { return static_cast<uint8_t>(0x30 + i % 40); }

Bytes EightyOneLiterals() {
  Bytes s;
  for (int i = 0; i < 81; ++i) s.push_back(Digitish(i));
  return s;
}

// Row 1 full of the first 80 of them; the 81st spilled to row 2 and was overwritten by Z.
std::vector<Write> EightyLiteralsThenZ() {
  // Literal 81 goes to cell 80, which is row 2, column 1. The line advance then moves from the
  // start of row 1, not from where the output stands, and puts 0x5A on the same cell.
  std::vector<Write> w;
  for (int i = 0; i < 80; ++i) w.push_back({i, Digitish(i), 0});
  w.push_back({CellAt(2, 1), 0x5A, 0});
  return w;
}

// Worked examples for the attribute: 12, 27, 20 sets light red (0x0C), the blink bit (0x8C) and
// background 4 (0xCC), and a second 27 takes it back to 0x4C. For the screen's end: 26, 255 at row
// 25, column 1 asks for 256 cells and 80 are written.
INSTANTIATE_TEST_SUITE_P(
    Format, UncrunchCases,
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
        DecodeCase{"OverflowOfTheLastRowCanStillBeFollowedByALineAdvanceBack",
                   {0x41, 26, 200, 0x2E, 24, 0x42}, -1, CellAt(24, 1),
                   {{CellAt(24, 1), 0x41, 0}, {CellAt(24, 2), 0x2E, 0, 159},
                    {CellAt(25, 1), 0x42, 0}}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.Name); });

// The straightforward reading of the format, with room for any position a short stream can
// reach, to hold the decoder's bounded writes against.
std::vector<uint8_t> ReferenceDecode(const Bytes& stream, size_t length, size_t startByte) {
  // Sized for the worst case so that put needs no limit: 512 bytes for a full run plus 160 for a
  // line advance, for each byte of the length. With length 0 the screen's 4000 bytes are still
  // there to compare with.
  std::vector<uint8_t> memory(ScreenBytes + startByte + 2 * (length * 256 + length * 80), Untouched);
  // Two positions are kept: output follows the written cells, lineStart moves by line advances
  // alone. A code 24 sets output back to the starting column one row below lineStart, even if
  // output had already run further.
  size_t lineStart = startByte, output = startByte, at = 0;
  uint8_t attribute = 0;
  auto put = [&](uint8_t character) {
    memory[output] = character;
    memory[output + 1] = attribute;
    output += 2;
  };
  while (at < length) {
    uint8_t b = stream[at++];
    // Each colour code replaces its own bits: the mask 0xF0 keeps background and blink, and 0x8F
    // keeps blink and foreground. Codes 28 to 31 fall through the whole chain with no effect
    // beyond the byte they use.
    if (b >= 32) put(b);
    else if (b <= 15) attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
    else if (b <= 23) attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
    else if (b == 24) output = lineStart += 160;
    else if (b == 25 || b == 26) {
      // A run whose arguments do not fit in the length ends the decoding, and no part of it is
      // written. b - 24 is the number of arguments: one for a space run, two for a character run.
      if (length - at < static_cast<size_t>(b - 24)) break;
      // The stored count is one less than the cells written, so 0 writes one cell and 255 writes
      // 256.
      int n = stream[at++] + 1;
      uint8_t character = b == 26 ? stream[at++] : 0x20;
      for (int k = 0; k < n; ++k) put(character);
    } else if (b == 27) attribute ^= 0x80;
  }
  return memory;
}

TEST(UncrunchBounds, RandomStreamsStayInsideTheScreenAndTheLength) {
  std::mt19937 random(1994);
  for (int trial = 0; trial < 3000; ++trial) {
    // 0 to 399 bytes, so the empty stream is tried as well.
    size_t length = random() % 400;
    Bytes stream(length);
    for (uint8_t& b : stream) {
      // Mostly codes, so runs, line advances and colour changes all come up often.
      unsigned pick = random() % 8;
      b = pick < 3 ? static_cast<uint8_t>(24 + random() % 4) : static_cast<uint8_t>(random());
    }
    int startCell = static_cast<int>(random() % 2000);
    // Two different tails behind the stream: if the decoder read either, the results differ.
    Bytes tailA(16), tailB(16);
    for (size_t i = 0; i < 16; ++i) {
      tailA[i] = static_cast<uint8_t>(random());
      // Each byte of the two tails differs, so reading even one of them has a chance to show in
      // the output.
      tailB[i] = static_cast<uint8_t>(tailA[i] ^ 0x5A);
    }
    GuardedScreen screenA, screenB;
    Bytes sourceA = Join({stream, tailA}), sourceB = Join({stream, tailB});
    UncrunchInto(sourceA.data(), screenA.Screen() + 2 * startCell,
                 static_cast<uint16_t>(length), screenA.End());
    UncrunchInto(sourceB.data(), screenB.Screen() + 2 * startCell,
                 static_cast<uint16_t>(length), screenB.End());
    ASSERT_TRUE(screenA.GuardsIntact()) << "trial " << trial;
    // Both decodes have the same stream, length and start. A difference between the two buffers
    // can come from the tails alone.
    ASSERT_EQ(screenA.memory, screenB.memory) << "read past the length, trial " << trial;

    std::vector<uint8_t> reference = ReferenceDecode(stream, length, 2 * startCell);
    for (int i = 0; i < ScreenBytes; ++i) {
      // Output never moves to a point before its start, so the cells in front must be as the
      // constructor left them. From the start on, the reference tells what the bounded decoder
      // must have written.
      uint8_t want = i < 2 * startCell ? Untouched : reference[i];
      ASSERT_EQ(screenA.Screen()[i], want) << "byte " << i << ", trial " << trial;
    }
  }
}

TEST(UncrunchBounds, DecodesIntoTextMemoryAndStopsAtItsEnd) {
  // Clears what other tests left in this shared memory; the check of column 78 below relies on it.
  std::fill(pc::TextMemory, pc::TextMemory + pc::TextBytes, Untouched);
  const Bytes stream = {14, 0x41, 26, 255, 0x42};
  // Uncrunch takes no end pointer. Starting at cell 1998, the literal takes column 79 and the run
  // of 256 has one cell left, column 80.
  Uncrunch(stream.data(), pc::TextMemory + 2 * CellAt(25, 79), static_cast<uint16_t>(stream.size()));
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 78)], Untouched);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 79)], 0x41);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 79) + 1], 0x0E);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 80)], 0x42);
  EXPECT_EQ(pc::TextMemory[2 * CellAt(25, 80) + 1], 0x0E);
}

// ---- The encoder --------------------------------------------------------------------------

struct ScreenCell {
  int Row, Column;  // 1-based
  uint8_t Character, Attribute;
};

// Cells not listed stay as BlankScreen makes them. If a cell is listed twice, the later entry
// holds.
crunch::Screen MakeScreen(const std::vector<ScreenCell>& cells) {
  crunch::Screen screen = crunch::BlankScreen();
  for (const ScreenCell& c : cells) {
    screen[2 * CellAt(c.Row, c.Column)] = c.Character;
    screen[2 * CellAt(c.Row, c.Column) + 1] = c.Attribute;
  }
  return screen;
}

// One cell for each byte of text, all in one attribute. There is no wrapping here: the caller
// keeps column plus length within the row.
std::vector<ScreenCell> Text(int row, int column, const std::string& text, uint8_t attribute) {
  std::vector<ScreenCell> cells;
  for (size_t i = 0; i < text.size(); ++i)
    cells.push_back({row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute});
  return cells;
}

// Joins stretches made by Text into one list, in order, so that a case can mix colours and rows.
std::vector<ScreenCell> Cells(std::initializer_list<std::vector<ScreenCell>> parts) {
  std::vector<ScreenCell> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct EncodeCase {
  const char* Name;
  std::vector<ScreenCell> Screen;
  Bytes Stream;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.Name; }

class EncoderCases : public testing::TestWithParam<EncodeCase> {};

// The exact bytes are compared, not just their length or the picture they give. A change in how
// the encoder settles ties therefore fails here even when the screen would look the same.
TEST_P(EncoderCases, ProducesTheShortestStream) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(crunch::Encode(MakeScreen(c.Screen)), c.Stream);
}

// A space run costs two bytes and a character run three, so two spaces or three equal characters
// gain nothing and stay literals. Five x at the end become a run of four and a literal, one byte
// longer than a single run, so that the stream ends on a literal; with y behind them the full run
// is used. Spaces with attributes 0x21 and 0x2E share background 2, so they make one run of eight
// (25, 7), and colour 14 comes just before the z that needs it.
INSTANTIATE_TEST_SUITE_P(
    Packing, EncoderCases,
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

// Decodes onto a blank screen, not onto markers, because the encoder leaves blank cells out and
// counts on them being there. The length is 16 bits wide, so a stream above 65535 bytes would be
// cut; the round trip checks the size before it calls this.
crunch::Screen Decode(const Bytes& stream) {
  crunch::Screen screen = crunch::BlankScreen();
  UncrunchInto(stream.data(), screen.data(), static_cast<uint16_t>(stream.size()),
               screen.data() + screen.size());
  return screen;
}

// Random screens with the texture of real ones: stretches of one character, blank gaps,
// colours that hold for a while, whole empty rows.
crunch::Screen RandomScreen(std::mt19937& random) {
  crunch::Screen screen = crunch::BlankScreen();
  // Declared outside the loops, so character and colour carry on from cell to cell and across
  // rows. That is what makes runs.
  uint8_t character = 'a', attribute = 0x07;
  // From 0 to 3, fixed for the whole screen: at 0 no row is skipped, at 3 about three rows in
  // eight are.
  int emptyRowChance = static_cast<int>(random() % 4);
  for (int row = 0; row < 25; ++row) {
    if (static_cast<int>(random() % 8) < emptyRowChance) continue;
    // 0 to 80 cells; the rest of the row stays blank, so trailing blanks come up at many lengths.
    int length = static_cast<int>(random() % 81);
    for (int column = 0; column < length; ++column) {
      if (random() % 3 == 0) {
        unsigned kind = random() % 6;
        // One new character in six is a space and one in six a control character, which the
        // encoder can write in no other way than as a run. The others may be any byte.
        character = kind == 0 ? 0x20 : kind == 1 ? static_cast<uint8_t>(random() % 32)
                                                 : static_cast<uint8_t>(random());
      }
      // Any attribute may come up, blink included, and it holds for five cells on average.
      if (random() % 5 == 0) attribute = static_cast<uint8_t>(random());
      screen[2 * (80 * row + column)] = character;
      screen[2 * (80 * row + column) + 1] = attribute;
    }
  }
  return screen;
}

TEST(EncoderRoundTrip, RandomScreensComeBackAsTheyLooked) {
  std::mt19937 random(437);
  for (int trial = 0; trial < 500; ++trial) {
    crunch::Screen screen = RandomScreen(random);
    Bytes stream = crunch::Encode(screen);
    // Has to come before Decode, which narrows the size to 16 bits.
    ASSERT_LE(stream.size(), 65535u);
    // Compares what can be seen, not the bytes: the encoder ignores the foreground of a space, so
    // the decoded attribute may differ there. -1 means no difference.
    ASSERT_EQ(crunch::FirstVisibleDifference(screen, Decode(stream)), -1) << "trial " << trial;

    // The stream is lean: no colour code that leaves the attribute as it was, no run that
    // literals would match in size, and it ends on a literal whenever the last cell allows.
    uint8_t attribute = 0;
    // Walks the stream token by token while tracking the attribute as the decoder would. Arguments
    // of runs must be stepped over, or a count such as 7 would be taken for a colour code.
    for (size_t at = 0; at < stream.size(); ++at) {
      uint8_t b = stream[at], before = attribute;
      if (b <= 15) attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
      else if (b <= 23) attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
      else if (b == 27) attribute ^= 0x80;
      if (b <= 23 || b == 27) {
        // With the attribute at 0x1E, a further 14 or 17 would leave it at 0x1E and waste a byte.
        // The decoder starts from attribute 0, so a leading 0 or 16 counts as idle too.
        ASSERT_NE(attribute, before) << "idle code at " << at;
      }
      // These codes have no effect when decoded, so the encoder has no reason to write them.
      ASSERT_FALSE(b >= 28 && b <= 31);
      if (b == 25) {
        // The stored count 2 means three spaces, the shortest run that beats literals: two bytes
        // against three.
        ASSERT_GE(stream[at + 1], 2) << "run of fewer than 3 spaces at " << at;
        ++at;
      } else if (b == 26) {
        // A stored count of 3 means four cells, where three bytes replace four. Characters below
        // 32 are exempt because as literals they would be read as codes, so even a single one
        // needs a run, such as 26, 0, 0x01.
        ASSERT_TRUE(stream[at + 2] < 32 || stream[at + 1] >= 3) << "short run at " << at;
        at += 2;
      }
    }
    crunch::StreamFigures figures = crunch::MeasureStream(stream);
    // Stays -1 when the whole screen is blank; the ending is then not checked.
    int lastCell = -1;
    for (int cell = 0; cell < 2000; ++cell)
      if (!crunch::IsBlankCell(screen[2 * cell], screen[2 * cell + 1])) lastCell = cell;
    if (lastCell >= 0) {
      // The last cell that is not blank decides how the stream must end: from 32 up it must be a
      // literal, below 32 it can only come from a run.
      EXPECT_EQ(figures.EndsOnLiteral, screen[2 * lastCell] >= 32) << "trial " << trial;
    }
  }
}

TEST(StreamFigures, CountsEveryKindOfToken) {
  // Holds each kind of token at least once. The cells are A, five spaces, three asterisks, one
  // 0x01 and B, which makes 11. The shortest run is the single 0x01, the longest the five spaces.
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
  EXPECT_EQ(f.ShortestRun, 1);
  EXPECT_EQ(f.LongestRun, 5);
  EXPECT_EQ(f.CellsWritten, 11);
  // 14 and 17 give 0x1E, and the one blink toggle adds 0x80.
  EXPECT_EQ(f.FinalAttribute, 0x9E);
  EXPECT_TRUE(f.EndsOnLiteral);
  EXPECT_FALSE(f.Truncated);

  // A byte of 32 or more that is a run's argument is not a literal ending.
  crunch::StreamFigures run = crunch::MeasureStream({26, 3, 'x'});
  EXPECT_FALSE(run.EndsOnLiteral);
  // The count is there but the character is missing, so the run is incomplete.
  EXPECT_TRUE(crunch::MeasureStream({'A', 26, 3}).Truncated);
}

TEST(Cp437, EveryCodeFromOneUpMapsBothWays) {
  // Starts at 1, so code 0 is not covered. Since byte 9 must come back as 9 while a tab gives -1
  // below, the table has to hold a visible character for byte 9, not the tab itself. The same
  // round trip proves that no two codes share a character.
  for (int byte = 1; byte < 256; ++byte)
    EXPECT_EQ(crunch::Cp437FromUnicode(crunch::UnicodeFromCp437(static_cast<uint8_t>(byte))), byte);
  // Fixed pairs are needed besides the round trip, which would also pass if two entries of the
  // table were swapped.
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2591'), 0xB0);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2588'), 0xDB);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2580'), 0xDF);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u2219'), 0xF9);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u25A0'), 0xFE);
  // -1 is the answer for a character the code page lacks. The source reader's tests below expect
  // an error for such characters.
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\t'), -1);
  EXPECT_EQ(crunch::Cp437FromUnicode(U'\u00E3'), -1);
}

// ---- The source reader --------------------------------------------------------------------

TEST(CreditsSource, ReadsCharactersAndBothColourMaps) {
  // The three maps line up by column: c over background "." gives 0x0C, and E over 5 gives 0x5E.
  // The space has "." in the foreground map and comes out with foreground 7, so background 4 makes
  // it 0x47.
  crunch::Screen screen = crunch::ParseSource(
      "# comment\n[text]\n02|a \u2588|\n[foreground]\n02|c.E|\n[background]\n02|.45|\n", "t.txt");
  crunch::Screen expected = MakeScreen(
      {{2, 1, 'a', 0x0C}, {2, 2, 0x20, 0x47}, {2, 3, 0xDB, 0x5E}});
  EXPECT_EQ(screen, expected);
}

// A source text with a fault in it, and the message that must name the fault.
struct BrokenSource {
  const char* Name;
  std::string Text;
  // Searched for within the child's error output, so the start of a message is enough. Signs such
  // as + and [ need a backslash, doubled for C++.
  const char* Message;  // a regular expression for the whole report
};

void PrintTo(const BrokenSource& c, std::ostream* os) { *os << c.Name; }

class CreditsSourceRejects : public testing::TestWithParam<BrokenSource> {};

TEST_P(CreditsSourceRejects, NamingThePlace) {
  const BrokenSource& c = GetParam();
  // The reader ends the process with code 1 on a fault. EXPECT_EXIT runs it in a child process, so
  // the test program itself goes on.
  EXPECT_EXIT(crunch::ParseSource(c.Text, "t.txt"), testing::ExitedWithCode(1), c.Message);
}

std::string Source(const std::string& text, const std::string& foreground,
                   const std::string& background) {
  return "[text]\n" + text + "[foreground]\n" + foreground + "[background]\n" + background;
}

// Positions are line:column, counted from 1. Two digits and a bar come first, so a row's first
// cell is column 4: the second cell of "01|7G|" is reported at 4:5, and the 80th x of the overlong
// row at 2:83. Most cases hold one fault, with the other maps kept in step with the text so that
// the expected message is the one that comes up.
INSTANTIATE_TEST_SUITE_P(
    Faults, CreditsSourceRejects,
    testing::Values(
        BrokenSource{"CharacterWithoutCp437Code", Source("01|ab\u20ACd|\n", "01|7777|\n", "01|....|\n"),
                     "t.txt:2:6: error: the character U\\+20AC has no code page 437 code"},
        BrokenSource{"TabIsNoCharacter", Source("01|a\tb|\n", "01|777|\n", "01|...|\n"),
                     "t.txt:2:5: error: the character U\\+0009"},
        BrokenSource{"BrokenUtf8", Source("01|a\xC3|\n", "01|77|\n", "01|..|\n"),
                     "t.txt:2:5: error: the text is not valid UTF-8"},
        BrokenSource{"RowLongerThan79", Source("01|" + std::string(80, 'x') + "|\n",
                                               "01|" + std::string(80, '7') + "|\n",
                                               "01|" + std::string(80, '.') + "|\n"),
                     "t.txt:2:83: error: the row is longer than 79 columns"},
        BrokenSource{"RowZero", Source("00|a|\n", "00|7|\n", "00|.|\n"),
                     "t.txt:2:1: error: row 0 is outside rows 1-21"},
        BrokenSource{"RowTwentyTwo", Source("22|a|\n", "22|7|\n", "22|.|\n"),
                     "t.txt:2:1: error: row 22 is outside rows 1-21"},
        BrokenSource{"RowsOutOfOrder", Source("03|a|\n02|b|\n", "", ""),
                     "t.txt:3:1: error: row 2 does not follow"},
        BrokenSource{"RowWithoutBars", Source("01 abc\n", "", ""),
                     "t.txt:2:1: error: expected a row line"},
        BrokenSource{"ForegroundOutOfRange", Source("01|ab|\n", "01|7G|\n", "01|..|\n"),
                     "t.txt:4:5: error: foreground colour code U\\+0047 is out of range"},
        BrokenSource{"BackgroundOutOfRange", Source("01|ab|\n", "01|77|\n", "01|.9|\n"),
                     "t.txt:6:5: error: background colour code U\\+0039 is out of range"},
        BrokenSource{"DotUnderACharacter", Source("01|ab|\n", "01|7.|\n", "01|..|\n"),
                     "t.txt:4:5: error: the colour map does not match the text: \".\" under"},
        BrokenSource{"ColourUnderASpace", Source("01|a b|\n", "01|777|\n", "01|...|\n"),
                     "t.txt:4:5: error: the colour map does not match the text: a space"},
        BrokenSource{"MapRowShorter", Source("01|abc|\n", "01|77|\n", "01|...|\n"),
                     "t.txt:4:1: error: the colour map row has 2 cells, its text row 3"},
        BrokenSource{"MapRowMissing", Source("01|a|\n05|b|\n", "01|7|\n", "01|.|\n05|.|\n"),
                     "t.txt:3:1: error: the colour map \\[foreground\\] has no row 5"},
        BrokenSource{"MapRowWithoutText", Source("01|a|\n", "01|7|\n04|7|\n", "01|.|\n"),
                     "t.txt:5:1: error: row 4 of the colour map has no text row"},
        BrokenSource{"SectionMissing", "[text]\n01|a|\n[foreground]\n01|7|\n",
                     "error: the section \\[background\\] is missing"},
        BrokenSource{"SectionTwice", "[text]\n[text]\n", "t.txt:2:1: error: section \\[text\\] appears twice"},
        BrokenSource{"LastCellIsAControlCharacter",
                     Source("01|a\u263A|\n", "01|77|\n", "01|..|\n"),
                     "t.txt:2:5: error: the screen's last cell must be a character from 20h up"}),
    [](const testing::TestParamInfo<BrokenSource>& info) { return std::string(info.param.Name); });

// ---- The built-in credits screen ----------------------------------------------------------

crunch::Screen CreditsFromSource() {
  // The source folder is compiled in, so the test does not depend on the folder it is started
  // from. The path is also passed on as the name ParseSource uses in its messages.
  const std::string path = std::string(ROVURUVA_SOURCE_DIR) + "/assets/credits.txt";
  return crunch::ParseSource(toolkit::ReadFile(path), path);
}

Bytes BuiltInCredits() { return Bytes(CreditsScreen, CreditsScreen + CreditsScreenLength); }

TEST(CreditsScreen, IsTheSourceEncodedAndDecodesBackToIt) {
  crunch::Screen source = CreditsFromSource();
  // Holds the built-in bytes to the source text and the encoder: if either changes and the bytes
  // do not follow, this fails.
  EXPECT_EQ(BuiltInCredits(), crunch::Encode(source));
  // Checks the picture by way of the decoder. The line above compares the encoder with its own
  // kind of output and would not notice a fault present on both sides.
  EXPECT_EQ(crunch::FirstVisibleDifference(source, Decode(BuiltInCredits())), -1);
}

TEST(CreditsScreen, StaysWithinRowsOneToTwentyOneAndColumnsOneToSeventyNine) {
  // Text memory as the mode set leaves it would hide cells written as blanks; a marker that
  // no written cell can carry (the credits never blink) shows every cell the stream reaches.
  std::fill(pc::TextMemory, pc::TextMemory + pc::TextBytes, 0xFF);
  // Decodes straight into text memory instead of using Decode, whose blank background would hide
  // which cells were written.
  Uncrunch(CreditsScreen, pc::TextMemory, CreditsScreenLength);
  crunch::StreamFigures figures = crunch::MeasureStream(BuiltInCredits());
  int filled = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      uint8_t attribute = pc::TextMemory[2 * CellAt(row, column) + 1];
      // Still the marker, so the stream did not reach this cell. The written cells carry no blink
      // bit, which 0xFF has, so the two cannot be confused.
      if (attribute == 0xFF) continue;
      ++filled;
      EXPECT_LE(row, 21) << "column " << column;
      EXPECT_LE(column, 79) << "row " << row;
      EXPECT_EQ(attribute & 0x80, 0) << "blinks at row " << row << ", column " << column;
    }
  // Equal counts mean that each write landed on a cell of its own on the screen. A cell written
  // twice, or one dropped past the end, would make CellsWritten the larger number.
  EXPECT_EQ(filled, figures.CellsWritten);
  EXPECT_TRUE(figures.EndsOnLiteral);
  EXPECT_FALSE(figures.Truncated);
  EXPECT_EQ(figures.BlinkToggles, 0);
  // The stream starts on row 1, so 20 advances bring it to row 21, the last row allowed.
  EXPECT_EQ(figures.LineAdvances, 20);
}

// The 80 characters of a row as code page 437 bytes, without their colours. Spaces at the end are
// kept, so a blank row equals 80 spaces.
std::string RowText(const crunch::Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(screen[2 * CellAt(row, column)]);
  return text;
}

TEST(CreditsScreen, FollowsTheLayout) {
  crunch::Screen screen = Decode(BuiltInCredits());
  // Compares characters alone; a coloured background on these rows would not show here.
  for (int row : {2, 3, 4, 7, 8, 10, 22, 23, 24, 25})
    EXPECT_EQ(RowText(screen, row), std::string(80, ' ')) << "row " << row;
  EXPECT_NE(RowText(screen, 1).find("KALMO presents ROVURUVA"), std::string::npos);
  EXPECT_NE(RowText(screen, 1).find("1994"), std::string::npos);
  for (const char* name : {"BRISK", "TOLVA"}) EXPECT_NE(RowText(screen, 5).find(name), std::string::npos);
  for (const char* name : {"MUSKRAT", "FENNEC"}) EXPECT_NE(RowText(screen, 6).find(name), std::string::npos);
  // 0xF9 is the small dot that the Cp437 test pairs with U+2219; four in a row must appear on both
  // lines.
  for (int row : {5, 6}) EXPECT_NE(RowText(screen, row).find("\xF9\xF9\xF9\xF9"), std::string::npos);
  EXPECT_NE(RowText(screen, 9).find("PAPERKIT.NFO"), std::string::npos);
  EXPECT_NE(RowText(screen, 21).find("P R O D U C T I O N S"), std::string::npos);
  // The logo rows are drawn in shades and blocks only.
  for (int row = 11; row <= 20; ++row) {
    std::string text = RowText(screen, row);
    // Without this flag a row of spaces would pass, since a space is among the characters allowed.
    bool drawn = false;
    for (char c : text) {
      // char may be signed, in which case 0xB0 would be negative and fall outside both ranges
      // below.
      uint8_t ch = static_cast<uint8_t>(c);
      EXPECT_TRUE(ch == 0x20 || (ch >= 0xB0 && ch <= 0xB2) || (ch >= 0xDB && ch <= 0xDF))
          << "row " << row << " holds " << int(ch);
      drawn |= ch != 0x20;
    }
    EXPECT_TRUE(drawn) << "row " << row;
  }
}

}  // namespace
