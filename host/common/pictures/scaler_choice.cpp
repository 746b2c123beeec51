/*
 * Parsing, naming and the refusal's list all read one table, so they cannot disagree about a word.
 */
#include "host/common/pictures/scaler_choice.h"

#include "host/common/options/option_text.h"

namespace {

// The order here is the order in which a refusal lists the words.
constexpr ChoiceWord<Scaling> Words[] = {{"sharp", Scaling::Sharp},
                                         {"integer", Scaling::Integer},
                                         {"nearest", Scaling::Nearest},
                                         {"crt", Scaling::Crt},
                                         {"crt-mask", Scaling::CrtMask}};

}  // namespace

bool ParseScaling(std::string_view text, Scaling& scaling) { return ParseChoiceWord(text, Words, scaling); }

const char* ScalingName(Scaling scaling) {
  for (const ChoiceWord<Scaling>& word : Words)
    if (word.What == scaling) return word.Word;
  // Reached only by a value the table lacks.
  return "sharp";
}

std::string ScalingWords() { return ChoiceWords(Words); }
