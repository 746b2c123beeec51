/*
 * Maps scaling choices to their words and back through one table, so the word ScalingName gives
 * for a listed choice is one ParseScaling accepts.
 */
#include "host/common/scaler_choice.h"

namespace {

struct ScalingWord {
  Scaling What;
  const char* Word;
};
constexpr ScalingWord Words[] = {{Scaling::Sharp, "sharp"},
                                 {Scaling::Integer, "integer"},
                                 {Scaling::Nearest, "nearest"},
                                 {Scaling::Crt, "crt"},
                                 {Scaling::CrtMask, "crt-mask"}};

}  // namespace

bool ParseScaling(std::string_view text, Scaling& scaling) {
  for (const ScalingWord& word : Words)
    if (text == word.Word) {
      scaling = word.What;
      return true;
    }
  // An unknown word leaves scaling as the caller set it.
  return false;
}

const char* ScalingName(Scaling scaling) {
  for (const ScalingWord& word : Words)
    if (word.What == scaling) return word.Word;
  return "sharp";
}
