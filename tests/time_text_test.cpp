// Times as the capture tool's --from, --to and --hold and the page's #t= take them: one
// reader, each form on both sides of its limits.
#include <gtest/gtest.h>

#include <string>

#include "host/common/watching/time_text.h"

namespace {

// Runs one table of texts through ParseTimeText and checks, row by row, whether the text is read
// and, if so, to how many centiseconds. The same text can stand under several forms, because the
// form decides: "7.5" is 750 as seconds and refused as a clock time.
TEST(TimeText, ReadsTheFormsAskedForAndRefusesTheRest) {
  constexpr bool No = false;
  constexpr uint64_t Most = MostTimeUnits;
  struct Case {
    const char* Text;
    TimeForm Form;
    bool Read;
    uint64_t Centiseconds;
  };
  // In 1:05.25 the minute gives 6000, the seconds 500 and the fraction 25, in all 6525. A single
  // fraction digit counts tenths, so 01:05.2 ends in 20, not 2. The longest rows cap the count
  // before it is scaled, and a fraction still comes on top: Most * 100 + 99.
  const Case cases[] = {
      // Minutes and seconds.
      {"0:00", TimeForm::Clock, true, 0},
      {"1:05.25", TimeForm::Clock, true, 6525},
      {"01:05.2", TimeForm::Clock, true, 6520},
      {"0:59.99", TimeForm::Clock, true, 5999},
      {"0:60", TimeForm::Clock, No, 0},
      {"0:5", TimeForm::Clock, No, 0},
      {"0:005", TimeForm::Clock, No, 0},
      {"0:05.", TimeForm::Clock, No, 0},
      {"0:05.123", TimeForm::Clock, No, 0},
      {":05", TimeForm::Clock, No, 0},
      {"1:2:3", TimeForm::Clock, No, 0},
      {"-1:00", TimeForm::Clock, No, 0},
      {"+1:00", TimeForm::Clock, No, 0},
      {" 1:00", TimeForm::Clock, No, 0},
      {"1:00 ", TimeForm::Clock, No, 0},
      {"7.5", TimeForm::Clock, No, 0},
      {"9999999:00", TimeForm::Clock, true, 9999999ull * 6000},
      // Seconds.
      {"7.5", TimeForm::Seconds, true, 750},
      {"0.01", TimeForm::Seconds, true, 1},
      {"3600", TimeForm::Seconds, true, 360000},
      {"1.99", TimeForm::Seconds, true, 199},
      {"1.999", TimeForm::Seconds, No, 0},
      {"1.", TimeForm::Seconds, No, 0},
      {".5", TimeForm::Seconds, No, 0},
      {"-5", TimeForm::Seconds, No, 0},
      {"1e3", TimeForm::Seconds, No, 0},
      {"", TimeForm::Seconds, No, 0},
      {"1:00", TimeForm::Seconds, No, 0},
      // Either; a count of any length is read, held at the most.
      {"1:05.25", TimeForm::Either, true, 6525},
      {"65.25", TimeForm::Either, true, 6525},
      {"abc", TimeForm::Either, No, 0},
      {"", TimeForm::Either, No, 0},
      {"999999999999", TimeForm::Either, true, (Most - 1) * 100},
      {"1000000000000", TimeForm::Either, true, Most * 100},
      {"1000000000001", TimeForm::Either, true, Most * 100},
      {"99999999999999999999", TimeForm::Either, true, Most * 100},
      {"99999999999999999999.99", TimeForm::Either, true, Most * 100 + 99},
      {"99999999999999999999:00", TimeForm::Either, true, Most * 6000},
  };
  for (const Case& c : cases) {
    // Starts from zero for each row, so the number read for the row before cannot pass for this
    // one's.
    uint64_t centiseconds = 0;
    EXPECT_EQ(ParseTimeText(c.Text, c.Form, centiseconds), c.Read) << "'" << c.Text << "'";
    // The 0 in a refused row is a filler: what the parser leaves in its output then is not
    // checked.
    if (c.Read) {
      EXPECT_EQ(centiseconds, c.Centiseconds) << "'" << c.Text << "'";
    }
  }
}

}  // namespace
