// The credits source reader: characters and both colour maps, and every damage named with
// its place.
#include <gtest/gtest.h>

#include <string>

#include "tests/crunch_fixtures.h"
#include "tools/crunch/crunch_encoder.h"

namespace {

using namespace crunch_fixtures;

// Feeds small credits sources, held in strings, to crunch::ParseSource. One sound source must give
// the expected screen cell for cell; the broken ones must each end the process with a report. The
// broken sources form a table of BrokenSource rows, most of them put together by Source(), and the
// parameterized test runs once for each row.
TEST(CreditsSource, ReadsCharactersAndBothColourMaps) {
  crunch::Screen screen = crunch::ParseSource(
      "# comment\n[text]\n02|a \u2588|\n[foreground]\n02|c.E|\n[background]\n02|.45|\n", "t.txt");
  // The two maps join into one attribute, background in the high digit: c over "." gives 0x0C, E
  // over 5 gives 0x5E. The space has "." in the foreground map and still comes out as 0x47, so a
  // space takes foreground 7.
  crunch::Screen expected = MakeScreen(
      {{2, 1, 'a', 0x0C}, {2, 2, 0x20, 0x47}, {2, 3, 0xDB, 0x5E}});
  EXPECT_EQ(screen, expected);
}

struct BrokenSource {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* Name;
  std::string Text;
  // Searched for within what the process wrote to stderr, so it may give just a part of the
  // report; brackets and plus signs need escaping.
  const char* Message;  // a regular expression for the whole report
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const BrokenSource& c, std::ostream* os) { *os << c.Name; }

class CreditsSourceRejects : public testing::TestWithParam<BrokenSource> {};

TEST_P(CreditsSourceRejects, NamingThePlace) {
  const BrokenSource& c = GetParam();
  // ParseSource ends the process on a fault, so the call runs in a child process. Asking for exit
  // code 1 keeps a crash from passing as a report.
  EXPECT_EXIT(crunch::ParseSource(c.Text, "t.txt"), testing::ExitedWithCode(1), c.Message);
}

std::string Source(const std::string& text, const std::string& foreground,
                   const std::string& background) {
  return "[text]\n" + text + "[foreground]\n" + foreground + "[background]\n" + background;
}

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

}  // namespace
