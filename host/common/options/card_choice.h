// Which sound card the machine has, as a viewer chooses it: the intro looks for it in the
// environment (ULTRASND for the Ultrasound, BLASTER for the Sound Blaster), so a choice is
// put there before the run; without one the environment the host was started in decides.
#pragma once

#include <string>

enum class CardChoice { FromEnvironment, Ultrasound, Blaster, None };

// "gus", "sb" or "none"; false for anything else.
bool ParseCardChoice(const std::string& text, CardChoice& card);
// The word for a card ("none" for FromEnvironment too), as ParseCardChoice reads it.
const char* CardChoiceWord(CardChoice card);
// What the choice takes, for refusals: "gus, sb or none".
std::string CardChoiceWords();
// Sets the variables the choice stands for and clears the other one; FromEnvironment
// leaves both as they are.
void PutCardInEnvironment(CardChoice card);

// The card the environment names now, as the intro would find it: the Ultrasound when
// ULTRASND is set (and not empty), else the Sound Blaster when BLASTER is, else none.
CardChoice CardInEnvironment();
