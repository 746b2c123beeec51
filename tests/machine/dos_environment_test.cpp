// The environment as a DOS program sees it: names in upper case, as DOS's SET stored them,
// so a variable the shell gave in any case is found under its upper-case name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "music/resource_area.h"
#include "pc/pc.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

// One host variable for the length of a test, under a name no other test uses.
class HostVariable {
 public:
  HostVariable(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~HostVariable() { unsetenv(name_); }

 private:
  const char* name_;
};

struct LookupCase {
  const char* name;
  const char* hostName;  // as the shell gave it
  const char* asked;     // as the program asks for it
  const char* value;     // nullptr: not found
};

const LookupCase LookupCases[] = {
    {"UpperAskedUpper", "ROVURUVA_CARD", "ROVURUVA_CARD", "upper"},
    {"LowerAskedUpper", "rovuruva_card", "ROVURUVA_CARD", "lower"},
    {"MixedAskedUpper", "Rovuruva_Card", "ROVURUVA_CARD", "mixed"},
    {"UpperAskedLower", "ROVURUVA_CARD", "rovuruva_card", "upper"},
    {"LongerNameIsAnother", "ROVURUVA_CARDS", "ROVURUVA_CARD", nullptr},
    {"ShorterNameIsAnother", "ROVURUVA_CAR", "ROVURUVA_CARD", nullptr},
    {"DigitsAndMarksAreKept", "rovuruva_card2", "ROVURUVA_CARD2", "digits"},
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

// Names are compared in upper case.
TEST_P(Lookup, InUpperCase) {
  const LookupCase& c = GetParam();
  const std::string value = c.value ? c.value : "other";
  HostVariable variable(c.hostName, value.c_str());
  const char* found = pc::GetEnvironment(c.asked);
  if (c.value) {
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, c.value);
  } else {
    EXPECT_EQ(found, nullptr) << found;
  }
}

INSTANTIATE_TEST_SUITE_P(DosEnvironment, Lookup, ::testing::ValuesIn(LookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DosEnvironment, TheExactNameWinsOverAnotherCase) {
  HostVariable lower("rovuruva_both", "lower");
  HostVariable upper("ROVURUVA_BOTH", "upper");
  EXPECT_STREQ(pc::GetEnvironment("ROVURUVA_BOTH"), "upper");
  EXPECT_STREQ(pc::GetEnvironment("rovuruva_both"), "lower");
}

// The card variables themselves: a shell's lower-case name chooses the card as SET would.
TEST(DosEnvironment, ALowerCaseCardVariableChoosesTheCard) {
  struct Case {
    const char* hostName;
    uint16_t driverOffset;
  } const cases[] = {{"ultrasnd", UltrasoundDriverOffset}, {"blaster", BlasterDriverOffset},
                     {"Blaster", BlasterDriverOffset}};
  for (const Case& c : cases) {
    CardEnvironment neither(nullptr, nullptr);
    HostVariable variable(c.hostName, "A220 I7 D1");
    const CardChoice choice = ChooseCard();
    EXPECT_TRUE(choice.Enabled) << c.hostName;
    EXPECT_EQ(choice.DriverOffset, c.driverOffset) << c.hostName;
  }
}

}  // namespace
