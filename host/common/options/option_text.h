// The words and numbers both programs' command lines take, read one way: an option's value
// given with '=', a decimal number within limits, a size written WxH or W×H, a word out of
// a list, the line that refuses a value, and how any line shows bytes that came from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// "--name=value" (as well as "--name value"): `option` cut to "--name", `value` set, true.
// Anything else, a single-dash option among them, is left whole (false).
bool SplitOptionValue(std::string& option, std::string& value);

// Decimal digits only (no sign, no spaces), at most 4294967295.
bool ParseUint32(const std::string& text, uint32_t& value);
// What ParseUint32 takes, as a refusal names it (the random generator's seed, for one).
constexpr const char* Uint32Words = "a number from 0 to 4294967295";
// The same from `least` to `most`; `value` untouched when the text is not one.
bool ParseNumberWithin(const std::string& text, uint32_t least, uint32_t most, uint32_t& value);

// "WxH" or "W×H", each side a decimal number; the sides' limits are the caller's.
bool ParseSizeText(const std::string& text, uint32_t& width, uint32_t& height);

// Bytes from outside the program (a file's text, an argument, a variable) as a line for a
// terminal may show them: valid UTF-8 as it is ("×", "é"), but every control character (C0,
// DEL, and C1 written in UTF-8) and every byte that is not part of valid UTF-8 as \xHH, so
// that nothing a file holds can move the cursor, recolour or retitle the terminal. The result
// holds no control byte; a text shown twice is shown the same.
std::string ShownText(std::string_view bytes);

// "OPTION takes TAKES, not 'VALUE'": the one line refusing a value (the value as ShownText).
std::string ValueRefusal(const std::string& option, const std::string& takes, const std::string& value);

// One word of a choice and what it stands for.
template <typename T>
struct ChoiceWord {
  const char* Word;
  T What;
};

// The words as a refusal names them: "gus, sb or none".
template <typename T, size_t N>
std::string ChoiceWords(const ChoiceWord<T> (&words)[N]) {
  std::string list;
  for (size_t i = 0; i < N; ++i) list += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + words[i].Word;
  return list;
}

// The word `text` is, exactly (case counts); false, `what` untouched, for any other.
template <typename T, size_t N>
bool ParseChoiceWord(std::string_view text, const ChoiceWord<T> (&words)[N], T& what) {
  for (const ChoiceWord<T>& word : words)
    if (text == word.Word) {
      what = word.What;
      return true;
    }
  return false;
}
