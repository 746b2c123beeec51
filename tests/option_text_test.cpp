// The numbers and sizes both programs' command lines take.
#include <gtest/gtest.h>

#include <string>

#include "host/common/options/option_text.h"

TEST(OptionText, ANumberIsDecimalDigitsUpTo32Bits) {
  struct Case {
    const char* Text;
    bool Taken;
    uint32_t Value;
  };
  // 4294967295 is 2^32 - 1, the top of the range. One more would wrap to 0 in 32 bits, so the
  // overflow has to be noticed and not just stored. 0042 is 42, not the octal 34. Signs, blanks
  // and other characters around the digits refuse the whole text.
  const Case cases[] = {
      {"0", true, 0},           {"7", true, 7},          {"0042", true, 42},
      {"4294967295", true, 4294967295u},                 {"4294967296", false, 0},
      {"99999999999", false, 0}, {"", false, 0},          {"-1", false, 0},
      {"+1", false, 0},         {" 1", false, 0},        {"1 ", false, 0},
      {"1e3", false, 0},        {"0x10", false, 0},      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t value = 12345;
    EXPECT_EQ(ParseUint32(c.Text, value), c.Taken) << "'" << c.Text << "'";
    if (c.Taken) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

TEST(OptionText, ASizeIsTwoNumbersAroundAnXOrATimesSign) {
  struct Case {
    std::string Text;
    bool Taken;
    uint32_t Width, Height;
  };
  // The zeros of the refused rows are not compared. The small x and the two-byte UTF-8 times sign
  // are taken, a capital X or an asterisk is not, and a second x refuses the text as a whole.
  const Case cases[] = {
      {"1280x960", true, 1280, 960}, {"320\u00d7240", true, 320, 240}, {"1x1", true, 1, 1},
      {"1280X960", false, 0, 0},     {"1280*960", false, 0, 0},         {"x960", false, 0, 0},
      {"1280x", false, 0, 0},        {"1280", false, 0, 0},             {"1280x960x2", false, 0, 0},
      {"-1x5", false, 0, 0},         {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t width = 0, height = 0;
    EXPECT_EQ(ParseSizeText(c.Text, width, height), c.Taken) << "'" << c.Text << "'";
    if (c.Taken) {
      EXPECT_EQ(width, c.Width) << c.Text;
      EXPECT_EQ(height, c.Height) << c.Text;
    }
  }
}

TEST(OptionText, AValueFollowsALongOptionsFirstEqualsSign) {
  struct Case {
    const char* Argument;
    bool Split;
    const char* Option;
    const char* Value;
  };
  const Case cases[] = {
      {"--scale=3", true, "--scale", "3"},
      {"--shot=25:a=b.png", true, "--shot", "25:a=b.png"},
      {"--trace=", true, "--trace", ""},
      {"--mute", false, "--mute", ""},
      {"-s=3", false, "-s=3", ""},
      {"file=name.png", false, "file=name.png", ""},
      {"=3", false, "=3", ""},
  };
  for (const Case& c : cases) {
    // option goes in as the whole argument and comes out cut down to the name; without a split
    // neither string may change.
    std::string option = c.Argument, value = "untouched";
    EXPECT_EQ(SplitOptionValue(option, value), c.Split) << c.Argument;
    EXPECT_EQ(option, c.Option) << c.Argument;
    EXPECT_EQ(value, c.Split ? c.Value : "untouched") << c.Argument;
  }
}

TEST(OptionText, ANumberWithinLimitsIsRefusedOutsideThemAndLeftUntouched) {
  struct Case {
    const char* Text;
    uint32_t Least, Most;
    bool Taken;
  };
  // Both limits belong to the range: 1 and 30 are taken in 1 to 30, 0 and 31 are not.
  const Case cases[] = {
      {"0", 0, 100, true},     {"100", 0, 100, true},  {"101", 0, 100, false},
      {"1", 1, 30, true},      {"0", 1, 30, false},    {"30", 1, 30, true},
      {"31", 1, 30, false},    {"030", 1, 30, true},   {"-1", 0, 100, false},
      {"", 0, 100, false},     {"5%", 0, 100, false},  {"4294967295", 1, 4294967295u, true},
      {"4294967296", 0, 4294967295u, false},
  };
  for (const Case& c : cases) {
    uint32_t value = 12345;
    EXPECT_EQ(ParseNumberWithin(c.Text, c.Least, c.Most, value), c.Taken) << "'" << c.Text << "'";
    if (c.Taken) {
      // std::stoul reads base 10, so 030 is 30 here too. It is asked about taken texts alone,
      // since it would make 5 of 5% and throw on a text without digits.
      EXPECT_EQ(value, std::stoul(c.Text)) << c.Text;
    } else {
      EXPECT_EQ(value, 12345u) << c.Text;
    }
  }
}

enum class Fruit { Apple, Pear, Plum };
// Lists of three, two and one words, because the joining differs: commas with "or" before the
// last, "or" alone, or no joint at all.
constexpr ChoiceWord<Fruit> Fruits[] = {{"apple", Fruit::Apple}, {"pear", Fruit::Pear}, {"plum", Fruit::Plum}};
constexpr ChoiceWord<Fruit> TwoFruits[] = {{"apple", Fruit::Apple}, {"pear", Fruit::Pear}};
constexpr ChoiceWord<Fruit> OneFruit[] = {{"plum", Fruit::Plum}};

TEST(OptionText, AWordComesOutOfItsListExactly) {
  Fruit fruit = Fruit::Apple;
  EXPECT_TRUE(ParseChoiceWord("plum", Fruits, fruit));
  EXPECT_EQ(fruit, Fruit::Plum);
  EXPECT_TRUE(ParseChoiceWord("pear", Fruits, fruit));
  EXPECT_EQ(fruit, Fruit::Pear);
  // Near misses: another case, a blank after the word, a mere beginning, a longer word, and two
  // words of the list in one.
  for (const char* other : {"Pear", "pear ", "", "pea", "pears", "apple,pear"}) {
    fruit = Fruit::Plum;
    EXPECT_FALSE(ParseChoiceWord(other, Fruits, fruit)) << "'" << other << "'";
    EXPECT_EQ(fruit, Fruit::Plum) << other;
  }
}

TEST(OptionText, ARefusalNamesTheWholeList) {
  EXPECT_EQ(ChoiceWords(Fruits), "apple, pear or plum");
  EXPECT_EQ(ChoiceWords(TwoFruits), "apple or pear");
  EXPECT_EQ(ChoiceWords(OneFruit), "plum");
  EXPECT_EQ(ValueRefusal("--fruit", ChoiceWords(Fruits), "fig"), "--fruit takes apple, pear or plum, not 'fig'");
}

// A line quoting outside bytes: what a terminal would act on is written out, text is kept.
TEST(OptionText, OutsideBytesAreShownWithTheirControlsAndBrokenUtf8Escaped) {
  // In Bytes, \x1b is one byte; in Shown, \\x1b is four characters. A hex escape in a literal
  // swallows the hex digits that follow it, so "\x9b" "2J" has to stay in two pieces. The row with
  // a NUL gives its length, 3, since a string made from the pointer alone would end after the a.
  const struct {
    std::string Bytes, Shown;
  } cases[] = {
      {"", ""},
      {"plain run.txt ~!@#$%^&*()[]{}'\"\\", "plain run.txt ~!@#$%^&*()[]{}'\"\\"},
      // Valid UTF-8 as it is: two, three and four bytes, at both ends of the code points.
      {"1280\u00d7960 caf\u00e9", "1280\u00d7960 caf\u00e9"},
      {"\u00a0\u07ff\u0800\ud7ff\ue000\uffff", "\u00a0\u07ff\u0800\ud7ff\ue000\uffff"},
      {"\U00010000\U0010FFFF", "\U00010000\U0010FFFF"},
      // Controls: C0 from NUL to US, DEL, and C1 (U+0080 to U+009F) written in UTF-8.
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1f\x20\x7e\x7f", "\\x1f ~\\x7f"},
      {"line\nnext\rback\ttab", "line\\x0anext\\x0dback\\x09tab"},
      {"\xc2\x80\xc2\x9b" "2J\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9b2J\\xc2\\x9f\u00a0"},
      // Not UTF-8: lone continuation bytes, leads never used, a sequence cut short, overlong
      // forms, surrogates, past U+10FFFF; each byte that cannot be taken is written out.
      {"\x80\xbf", "\\x80\\xbf"},
      {"\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf"},
      {"\xe0\x9f\xbf", "\\xe0\\x9f\\xbf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
      {"\xf4\x90\x80\x80\xf5\xff", "\\xf4\\x90\\x80\\x80\\xf5\\xff"},
      {"caf\xc3", "caf\\xc3"},
      {"\xe2\x82" "x", "\\xe2\\x82x"},
      {"\xe9t\xe9", "\\xe9t\\xe9"},  // Latin-1, not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    const std::string shown = ShownText(c.Bytes);
    EXPECT_EQ(shown, c.Shown);
    // A backslash passes as it is, so escaped text holds nothing more to escape. The price is that
    // the byte 0x1b and the four characters \x1b look alike once shown.
    EXPECT_EQ(ShownText(shown), shown) << "shown twice";
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative without the cast, hence
    // below 0x20, and the rows that keep an accented letter would fail.
    for (char byte : shown) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f);
  }
  EXPECT_EQ(ValueRefusal("--fruit", "a fruit", "\x1b[2Jfig"), "--fruit takes a fruit, not '\\x1b[2Jfig'");
}
