#include "host/common/options/card_choice.h"

#include <cstdlib>

#include "host/common/options/option_text.h"
#include "pc/pc.h"

namespace {

constexpr ChoiceWord<CardChoice> CardWords[] = {
    {"gus", CardChoice::Ultrasound}, {"sb", CardChoice::Blaster}, {"none", CardChoice::None}};

// One variable set or cleared in this process's environment (the intro reads it from there).
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value) setenv(name, value, 1);
  else unsetenv(name);
#endif
}

}  // namespace

bool ParseCardChoice(const std::string& text, CardChoice& card) { return ParseChoiceWord(text, CardWords, card); }

const char* CardChoiceWord(CardChoice card) {
  for (const ChoiceWord<CardChoice>& word : CardWords)
    if (word.What == card) return word.Word;
  return "none";
}

std::string CardChoiceWords() { return ChoiceWords(CardWords); }

void PutCardInEnvironment(CardChoice card) {
  if (card == CardChoice::FromEnvironment) return;
  // The usual settings of each card; the intro reads only whether the variable is set (an
  // empty one counts as absent).
  SetVariable("ULTRASND", card == CardChoice::Ultrasound ? "240,3,3,5,5" : nullptr);
  SetVariable("BLASTER", card == CardChoice::Blaster ? "A220 I7 D1 T3" : nullptr);
}

CardChoice CardInEnvironment() {
  auto named = [](const char* name) {
    const char* value = pc::GetEnvironment(name);  // as DOS finds it, in any case
    return value != nullptr && *value != '\0';
  };
  if (named("ULTRASND")) return CardChoice::Ultrasound;
  if (named("BLASTER")) return CardChoice::Blaster;
  return CardChoice::None;
}
