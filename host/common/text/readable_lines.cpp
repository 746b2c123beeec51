/*
 * Reads words off text memory, where each cell is a character byte followed by an attribute byte.
 * A row is translated from code page 437 and cut into items at the list marks; Words turns symbols
 * into separators and Readable rejects what is only decoration. The surviving lines join the
 * previous row's group or start a new one, and ReadableLines flattens the groups.
 */
#include "host/common/text/readable_lines.h"

#include "formats/cp437.h"
#include "pc/host.h"

namespace {

constexpr char32_t ListMark = U'\u25A0';   // ■
constexpr char32_t DotLeader = U'\u2219';  // ∙

bool IsLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

// One item's words: ASCII kept, the rest turned into the separators between words.
std::string Words(const std::u32string& item) {
  enum class Gap { None, Space, Symbol, Leader };
  std::string out;
  Gap gap = Gap::None;
  for (size_t i = 0; i < item.size(); ++i) {
    const char32_t c = item[i];
    if (c == U' ') {
      // A space never replaces a symbol or leader already noted in the same gap.
      if (gap == Gap::None) gap = Gap::Space;
      continue;
    }
    if (c > 0x7E || c < 0x21) {
      // The last dot of a run has no dot after it, but Leader stays set until the next kept
      // character: three dots between A and B give "A: B", a single one " · ".
      const bool leader = c == DotLeader && i + 1 < item.size() && item[i + 1] == DotLeader;
      if (leader) gap = Gap::Leader;
      else if (gap != Gap::Leader) gap = Gap::Symbol;
      continue;
    }
    // A gap is written only once a character follows it, so symbols at either end of an item leave
    // no trace.
    if (!out.empty()) out += gap == Gap::Leader ? ": " : gap == Gap::Symbol ? " \u00B7 " : gap == Gap::Space ? " " : "";
    out += static_cast<char>(c);
    gap = Gap::None;
  }
  return out;
}

bool Readable(const std::string& line) {
  for (size_t i = 0; i + 1 < line.size(); ++i)
    if (IsLetter(static_cast<unsigned char>(line[i])) && IsLetter(static_cast<unsigned char>(line[i + 1]))) return true;
  return false;
}

}  // namespace

std::vector<std::vector<std::string>> ReadableLineGroups(const uint8_t* textMemory) {
  std::vector<std::vector<std::string>> groups;
  bool lastRowRead = false;
  for (int row = 0; row < pc::TextRows; ++row) {
    std::vector<std::string> lines;
    std::u32string item;
    auto take = [&] {
      const std::string words = Words(item);
      if (Readable(words)) lines.push_back(words);
      item.clear();
    };
    for (int column = 0; column < pc::TextColumns; ++column) {
      const char32_t c = formats::Cp437ToUnicode[textMemory[(row * pc::TextColumns + column) * 2]];
      if (c == ListMark) take();
      else item += c;
    }
    // The row's last item has no mark after it to end it.
    take();
    if (lines.empty()) {
      lastRowRead = false;
      continue;
    }
    // The first row with lines always comes here, so groups.back() exists below.
    if (!lastRowRead) groups.emplace_back();
    groups.back().insert(groups.back().end(), lines.begin(), lines.end());
    lastRowRead = true;
  }
  return groups;
}

std::string ReadableLines(const uint8_t* textMemory) {
  std::string text;
  for (const std::vector<std::string>& group : ReadableLineGroups(textMemory)) {
    if (!text.empty()) text += "\n\n";
    for (size_t i = 0; i < group.size(); ++i) text += (i ? "\n" : "") + group[i];
  }
  return text;
}
