/*
 * Turns present-mode words into modes and back through one table, resolves auto from a display's
 * rate, and packs a measured rate into a fraction.
 */
#include "host/common/watching/presentation.h"

#include <cmath>

#include "host/common/options/option_text.h"

namespace {

constexpr ChoiceWord<PresentMode> Words[] = {{"exact", PresentMode::Exact},
                                             {"paced", PresentMode::Paced},
                                             {"blend", PresentMode::Blend},
                                             {"auto", PresentMode::Auto}};

}  // namespace

bool ParsePresentMode(std::string_view text, PresentMode& mode) { return ParseChoiceWord(text, Words, mode); }

const char* PresentModeName(PresentMode mode) {
  for (const ChoiceWord<PresentMode>& word : Words)
    if (word.What == mode) return word.Word;
  return "auto";
}

std::string PresentModeWords() { return ChoiceWords(Words); }

// The comparison also turns away NaN. 140 Hz gives k = 2, about 0.17 off with 0.70 allowed, so
// true; 30 Hz rounds to k = 0, so false.
bool NearMachineMultiple(double hertz) {
  if (!(hertz > 0)) return false;
  const double k = std::round(hertz / MachineHertz);
  if (k < 1) return false;
  return std::fabs(hertz - k * MachineHertz) <= 0.005 * k * MachineHertz;
}

PresentMode ChosenPresentMode(PresentMode asked, double hertz) {
  if (asked != PresentMode::Auto) return asked;
  if (!(hertz > 0)) return PresentMode::Exact;
  return NearMachineMultiple(hertz) ? PresentMode::Exact : PresentMode::Paced;
}

RefreshTiming MeasuredRefreshTiming(double hertz, uint64_t phaseDots) {
  // 59.94 becomes 59940 / 1000; at least 1 is kept because RefreshMoment divides by the numerator.
  const double milli = std::round(hertz * 1000);
  return RefreshTiming{milli >= 1 ? static_cast<uint64_t>(milli) : 1, 1000, phaseDots};
}
