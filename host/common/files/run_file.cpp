/*
 * Turns a RunRecord into text and text back into a record. Both directions build the first line
 * from Magic and RunFileVersion, so they cannot disagree about it. The reader takes one line at a
 * time, settles the version first, then goes by the line's first word and checks the order of
 * entries as it meets them. RecordOfSession supplies the record for a session that has run.
 */
#include "host/common/files/run_file.h"

#include <cstdio>

#include "host/common/options/option_text.h"

namespace {

constexpr const char* Magic = "rovuruva-run";

// These words have to be ones ParseCardChoice accepts, or a written file would not read back.
// FromEnvironment would come out as "none", so it must be resolved beforehand, as RecordOfSession
// does.
const char* CardWord(CardChoice card) {
  switch (card) {
    case CardChoice::Ultrasound: return "gus";
    case CardChoice::Blaster: return "sb";
    default: return "none";
  }
}

// A number as the writer writes it: decimal, without leading zeros.
bool Decimal(const std::string& text, uint32_t& value) {
  // "0" passes and "007" does not, so each value has one spelling.
  return !(text.size() > 1 && text[0] == '0') && ParseUint32(text, value);
}

bool HexByte(const std::string& text, uint8_t& value) {
  if (text.size() != 2) return false;
  int parsed = 0;
  for (char c : text) {
    // Either case is taken, and -1 marks a character that is no hex digit. "1C" gives 1, then 1 *
    // 16 + 12 = 28.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    parsed = parsed * 16 + digit;
  }
  value = static_cast<uint8_t>(parsed);
  return true;
}

// A line's words, split at single spaces; false when spaced otherwise.
bool Words(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t from = 0;
  for (;;) {
    const size_t to = line.find(' ', from);
    words.push_back(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
    // A leading, trailing or doubled space leaves an empty word: "key 5 " splits into "key", "5"
    // and "".
    if (words.back().empty()) return false;
    if (to == std::string::npos) return true;
    from = to + 1;
  }
}

// The version a first line names; false when it is no run file's first line.
bool HeadVersion(const std::string& line, uint32_t& version) {
  const std::string head = std::string(Magic) + " ";
  // rfind from position 0 can match only at the very start, which makes it a test for a prefix.
  return line.rfind(head, 0) == 0 && Decimal(line.substr(head.size()), version);
}

}  // namespace

bool IsRunFileHead(const std::string& firstLine) {
  uint32_t version = 0;
  return HeadVersion(firstLine, version);
}

RunRecord RecordOfSession(const ReplaySession& session, CardChoice card) {
  RunRecord record;
  record.Seed = session.Seed();
  // The environment may differ when the file is read back, so the card it names now is what gets
  // recorded.
  record.Card = card == CardChoice::FromEnvironment ? CardInEnvironment() : card;
  record.Keys = session.Log();
  return record;
}

std::string WriteRunFile(const RunRecord& record) {
  std::string text = std::string(Magic) + " " + std::to_string(RunFileVersion) + "\n";
  text += "seed " + std::to_string(record.Seed) + "\n";
  text += std::string("card ") + CardWord(record.Card) + "\n";
  for (const LoggedKey& key : record.Keys) {
    // The longest line, "key 4294967295 FF" with its line end, takes 18 characters and a NUL, well
    // within 32.
    char line[32];
    std::snprintf(line, sizeof line, "key %u %02X\n", static_cast<unsigned>(key.Retrace), key.Code);
    text += line;
  }
  return text;
}

bool ReadRunFile(const std::string& text, RunRecord& record, std::string& reason) {
  // Filled in place of the caller's record, which stays untouched when a line is refused.
  RunRecord read;
  bool seedSeen = false, cardSeen = false;
  size_t from = 0;
  int number = 0;
  std::vector<std::string> words;
  auto refuse = [&](const std::string& why) {
    reason = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (from < text.size()) {
    size_t to = text.find('\n', from);
    // A last line without a line end runs to the end of the text; `from` then lands one past the
    // size and the loop stops.
    if (to == std::string::npos) to = text.size();
    std::string line = text.substr(from, to - from);
    from = to + 1;
    // Blank lines and remarks are counted too, so the number in a refusal is the one an editor
    // shows.
    ++number;
    // Lets a file saved with "\r\n" line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      const std::string head = std::string(Magic) + " ";
      if (line.rfind(head, 0) != 0) {
        reason = "not a run file (its first line is not \"" + std::string(Magic) + " " +
                 std::to_string(RunFileVersion) + "\")";
        return false;
      }
      uint32_t version = 0;
      if (!Decimal(line.substr(head.size()), version)) return refuse("the version is not a number");
      if (version != RunFileVersion)
        return refuse("a run file of version " + std::to_string(version) + ", and this program reads version " +
                      std::to_string(RunFileVersion));
      continue;
    }
    // A line of nothing but spaces is not empty: it goes on to Words and is refused.
    if (line.empty() || line[0] == '#') continue;
    if (!Words(line, words)) return refuse("words are parted by single spaces");
    if (words[0] == "seed") {
      if (seedSeen) return refuse("a second seed");
      if (words.size() != 2 || !Decimal(words[1], read.Seed)) return refuse("the seed is a number from 0 to 4294967295");
      seedSeen = true;
    } else if (words[0] == "card") {
      if (cardSeen) return refuse("a second card");
      if (words.size() != 2 || !ParseCardChoice(words[1], read.Card))
        return refuse("the card is " + CardChoiceWords());
      cardSeen = true;
    } else if (words[0] == "key") {
      if (!seedSeen || !cardSeen) return refuse("a key before the seed and the card");
      LoggedKey key{};
      if (words.size() != 3 || !Decimal(words[1], key.Retrace) || !HexByte(words[2], key.Code))
        return refuse("a key is \"key RETRACE XX\" (a retrace, a byte in two hex digits)");
      // Equal retraces pass, since several bytes may arrive after the same one; only a step back
      // is refused.
      if (!read.Keys.empty() && key.Retrace < read.Keys.back().Retrace)
        return refuse("the key at retrace " + std::to_string(key.Retrace) + " comes after one at " +
                      std::to_string(read.Keys.back().Retrace));
      read.Keys.push_back(key);
    } else {
      return refuse("unknown entry \"" + ShownText(words[0]) + "\"");
    }
  }
  // No line was counted, which happens only when the text is empty; the first-line check above
  // never ran.
  if (number == 0) {
    reason = "an empty file, not a run file";
    return false;
  }
  if (!seedSeen || !cardSeen) {
    // With both missing, the seed is the one named.
    reason = seedSeen ? "no card line" : "no seed line";
    return false;
  }
  record = read;
  return true;
}
