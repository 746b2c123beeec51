#include "host/common/card_choice.h"

#include <cstdlib>

bool ParseCardChoice(const std::string& text, CardChoice& card) {
  if (text == "gus") card = CardChoice::Ultrasound;
  else if (text == "sb") card = CardChoice::Blaster;
  else if (text == "none") card = CardChoice::None;
  else return false;
  return true;
}

void PutCardInEnvironment(CardChoice card) {
  if (card == CardChoice::FromEnvironment) return;
  unsetenv("ULTRASND");
  unsetenv("BLASTER");
  // The usual settings of each card; the intro reads only whether the variable is set.
  if (card == CardChoice::Ultrasound) setenv("ULTRASND", "240,3,3,5,5", 1);
  if (card == CardChoice::Blaster) setenv("BLASTER", "A220 I7 D1 T3", 1);
}
