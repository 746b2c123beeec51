/*
 * Translates the full-screen option between words and values through the single table `Words`, and
 * picks a display's best 70 Hz mode. The choice filters the list first, then keeps the lowest
 * Rank.
 */
#include "host/sdl/fullscreen_mode.h"

#include <tuple>

#include "host/common/options/option_text.h"

namespace {

constexpr ChoiceWord<FullscreenMode> Words[] = {{"desktop", FullscreenMode::Desktop},
                                                {"native", FullscreenMode::Native}};

// The VGA's 70.086 Hz as SDL's whole hertz give it.
constexpr int NativeHertz = 70;

// The smaller, the better a 70 Hz mode.
std::tuple<int, int, long long, int> Rank(const ScreenMode& mode) {
  // Tuples compare from the left, so height outweighs width: 640x400 gives {0, 1, 256000, index}
  // and beats 720x480 with {1, 0, 345600, index}.
  const int lines = mode.Height == 400 ? 0 : 1;
  const int width = mode.Width == 720 ? 0 : mode.Width == 640 ? 1 : 2;
  return {lines, width, static_cast<long long>(mode.Width) * mode.Height, mode.Index};
}

}  // namespace

bool ParseFullscreenMode(std::string_view text, FullscreenMode& mode) { return ParseChoiceWord(text, Words, mode); }

const char* FullscreenModeName(FullscreenMode mode) {
  for (const ChoiceWord<FullscreenMode>& word : Words)
    if (word.What == mode) return word.Word;
  return "desktop";
}

std::string FullscreenModeWords() { return ChoiceWords(Words); }

std::optional<ScreenMode> NativeScreenMode(const std::vector<ScreenMode>& modes) {
  std::optional<ScreenMode> best;
  for (const ScreenMode& mode : modes) {
    // An unknown rate, 0, is dropped here too.
    if (mode.RefreshHertz != NativeHertz || mode.Width <= 0 || mode.Height <= 0) continue;
    // The index ends the rank, so of two equal modes the one earlier in SDL's list wins.
    if (!best || Rank(mode) < Rank(*best)) best = mode;
  }
  return best;
}
