// The viewer's card choice reaches the intro through the environment: the driver it picks is
// the one chosen, whatever the environment held before; no choice leaves it to the environment.
#include <gtest/gtest.h>

#include "host/common/options/card_choice.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

struct ChoiceCase {
  const char* text;
  const char* ultrasnd;  // what the environment held before
  const char* blaster;
  bool enabled;
  uint16_t driver;
};

TEST(CardChoice, TheIntroFindsTheChosenCard) {
  const ChoiceCase cases[] = {
      {"gus", nullptr, "A220", true, UltrasoundDriverOffset},
      {"sb", "240", nullptr, true, BlasterDriverOffset},
      {"sb", "240", "A220", true, BlasterDriverOffset},
      {"none", "240", "A220", false, 0},
      {"", nullptr, "A220", true, BlasterDriverOffset},  // no choice: the environment's
      {"", nullptr, nullptr, false, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string("--card ") + c.text);
    music_fixtures::CardEnvironment environment(c.ultrasnd, c.blaster);
    CardChoice choice = CardChoice::FromEnvironment;
    if (*c.text) {
      ASSERT_TRUE(ParseCardChoice(c.text, choice));
    }
    PutCardInEnvironment(choice);
    RunOnMachine([] {
      ResetMusicState();
      DetectSoundCard();
    });
    EXPECT_EQ(SoundEnabled, c.enabled);
    if (c.enabled) {
      EXPECT_EQ(DriverOffset, c.driver);
    }
  }
  CardChoice untouched = CardChoice::Blaster;
  EXPECT_FALSE(ParseCardChoice("adlib", untouched));
  EXPECT_EQ(untouched, CardChoice::Blaster);
}

}  // namespace
