/*
 * Parses the text of a song into header values, an order list and patterns, and stops at the first
 * error with its place. ReadSong goes line by line: a leading digit marks a row, anything else
 * must be a keyword, and once a pattern is open only rows and further patterns are accepted.
 * ParseCell splits a row's cells into fixed columns and hands the note and effect fields to
 * ParseNote and ParseEffect. Checks that need the whole song, such as orders naming existing
 * patterns, wait until the text has been read.
 */
#include "tools/gdm/song_source.h"

#include <cctype>
#include <sstream>

#include "tools/common/diagnostics.h"

namespace gdm {
namespace {

// One line of the source, with the place of each character for the error messages.
struct Line {
  // Points at the path given to ReadSong, so a Line must not outlive that call.
  const std::string* File;
  int Number;
  std::string Text;

  [[noreturn]] void Fail(size_t column, const std::string& message) const {
    toolkit::Fail(*File, Number, static_cast<int>(column) + 1, message);
  }
};

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Takes capital letters only; a small letter gives -1, which the callers report as an error.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "C-4", "C#4": the GDM note byte, octave in the high nibble, semitone + 1 in the low one.
uint8_t ParseNote(const Line& line, size_t at, const std::string& text) {
  static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
  for (int semitone = 0; semitone < 12; ++semitone) {
    if (text.compare(0, 2, names[semitone]) != 0) continue;
    char octave = text[2];
    if (octave < '0' || octave > '7') line.Fail(at + 2, "octave must be 0 to 7");
    // C#4 is semitone 1 in octave 4 and becomes 0x42. The + 1 keeps the byte 0 free for "no note":
    // even C-0 is 0x01.
    return static_cast<uint8_t>(((octave - '0') << 4) | (semitone + 1));
  }
  line.Fail(at, "unknown note '" + text + "' (write C-4, C#4 ... B-7 or ...)");
}

// Effects by their usual tracker digit; only those both host players agree on are taken,
// and never a zero parameter, since the players remember earlier parameters differently.
void ParseEffect(const Line& line, size_t at, const std::string& text, Cell& cell) {
  if (text == "...") return;
  int kind = HexDigit(text[0]);
  int high = HexDigit(text[1]);
  int low = HexDigit(text[2]);
  // The digits are tested before they are joined, because a -1 from HexDigit would corrupt the
  // parameter byte.
  if (kind < 0) line.Fail(at, "effect must be a hex digit followed by two hex digits");
  if (high < 0 || low < 0) line.Fail(at + 1, "effect parameter must be two hex digits");
  uint8_t parameter = static_cast<uint8_t>(high << 4 | low);
  if (kind == 0 && parameter == 0) return;  // "000": no effect
  if (parameter == 0) line.Fail(at + 1, "effect parameter must not be 00");
  switch (kind) {
    // Effect 0 means "none" to PackPattern, so arpeggio needs a number of its own: "047" is stored
    // as effect 0x10 with parameter 0x47.
    case 0x0: cell.Effect = 0x10; break;  // arpeggio
    case 0x1: case 0x2:
      if (parameter >= 0xE0) line.Fail(at + 1, "portamento speed must be below E0");
      cell.Effect = static_cast<uint8_t>(kind);
      break;
    case 0x3: case 0x4: case 0x9: cell.Effect = static_cast<uint8_t>(kind); break;
    case 0x5: case 0x6: case 0xA:
      // A04 and A40 pass, while A44, AF0 and A0F are turned down. Both nibbles being zero was
      // already ruled out above.
      if ((high != 0 && low != 0) || high == 0xF || low == 0xF)
        line.Fail(at + 1, "volume slide sets one nibble, and not F");
      cell.Effect = static_cast<uint8_t>(kind);
      break;
    case 0xE:
      // For E the high digit picks the sub-effect and the low one is its value. The zero test
      // above lets ED0 through, since its parameter is 0xD0, so the low digit is tested again
      // here.
      switch (high) {
        case 0x1: case 0x2: case 0x8: case 0x9: case 0xA: case 0xB: case 0xC: case 0xD:
          if (low == 0) line.Fail(at + 2, "extended effect needs a non-zero value");
          cell.Effect = 0x0E;
          break;
        default:
          line.Fail(at + 1, "extended effect E" + text.substr(1, 1) + " is not used");
      }
      break;
    case 0xB: case 0xD: case 0xF:
      // No break is needed after these calls, as Fail does not return.
      line.Fail(at, "the song keeps its order, rows and speed: no jump, break or speed change");
    case 0xC:
      line.Fail(at, "set the volume in the volume column");
    default:
      line.Fail(at, "effect " + text.substr(0, 1) + " sounds different in the players");
  }
  cell.Parameter = parameter;
}

// "C-4 01 64 000": note, sample, volume, effect; dots for an empty field.
Cell ParseCell(const Line& line, size_t at, int sampleCount) {
  const std::string& t = line.Text;
  // A cell is 13 characters: the fields start at 0, 4, 7 and 10 and are 3, 2, 2 and 3 wide, with
  // single spaces between. This length test also keeps the indexing below inside the line.
  if (at + 13 > t.size()) line.Fail(at, "cell must read 'NOT SS VV EPP'");
  if (t[at + 3] != ' ' || t[at + 6] != ' ' || t[at + 9] != ' ')
    line.Fail(at, "cell must read 'NOT SS VV EPP'");
  Cell cell;
  std::string note = t.substr(at, 3), sample = t.substr(at + 4, 2), volume = t.substr(at + 7, 2);
  if (note != "...") cell.Note = ParseNote(line, at, note);
  if (sample != "..") {
    if (!std::isdigit(static_cast<unsigned char>(sample[0])) ||
        !std::isdigit(static_cast<unsigned char>(sample[1])))
      line.Fail(at + 4, "sample must be two decimal digits");
    int number = std::stoi(sample);
    // Two digits reach only 99, so a song cannot name samples above that even if more are defined.
    if (number < 1 || number > sampleCount)
      line.Fail(at + 4, "sample " + sample + " is not defined");
    cell.Sample = static_cast<uint8_t>(number);
  }
  // The format plays a note only together with a sample byte.
  if ((cell.Note != 0) != (cell.Sample != 0))
    line.Fail(at, "a note needs its sample and a sample its note");
  if (volume != "..") {
    if (!std::isdigit(static_cast<unsigned char>(volume[0])) ||
        !std::isdigit(static_cast<unsigned char>(volume[1])))
      line.Fail(at + 7, "volume must be two decimal digits");
    int value = std::stoi(volume);
    if (value > 64) line.Fail(at + 7, "volume must be 0 to 64");
    // A written 00 is a real volume and differs from dots: PackPattern and the check of the last
    // channel both count values from 0 up as set.
    cell.Volume = static_cast<int16_t>(value);
  }
  ParseEffect(line, at + 10, t.substr(at + 10, 3), cell);
  return cell;
}

// "key value" header lines.
int ParseNumber(const Line& line, size_t at, const std::string& text, int low, int high) {
  // Digits only, so a sign or a trailing letter is refused here and not half read by stoi.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    line.Fail(at, "expected a number");
  int value = std::stoi(text);
  if (value < low || value > high)
    line.Fail(at, "must be " + std::to_string(low) + " to " + std::to_string(high));
  return value;
}

std::string ParseQuoted(const Line& line, size_t at, const std::string& text) {
  // The size test stops a lone quote mark from passing as both the opening and the closing one.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"')
    line.Fail(at, "expected a quoted text");
  std::string value = text.substr(1, text.size() - 2);
  // The same width to which WriteModule copies the title and the musician, so no accepted text is
  // cut off.
  if (value.size() > 31) line.Fail(at, "at most 31 characters");
  return value;
}

}  // namespace

Song ReadSong(const std::string& path, const std::string& text, int sampleCount) {
  Song song;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  // Null until the first pattern, which is how header lines are told from pattern lines. It is set
  // again after every emplace_back, because growing the vector may move the patterns.
  Pattern* pattern = nullptr;
  int nextRow = 0;
  int patternLine = 0;
  // Runs when the next 'pattern' line arrives and blames the line that opened the short pattern.
  // The last pattern has no such successor and is checked after the loop.
  auto finishPattern = [&](const Line& line) {
    if (pattern != nullptr && nextRow != RowsPerPattern)
      toolkit::Fail(path, patternLine, 1,
                    "pattern has " + std::to_string(nextRow) + " rows, not 64");
    (void)line;
  };
  bool sawOrders = false;
  while (std::getline(in, raw)) {
    ++number;
    Line line{&path, number, raw};
    if (!line.Text.empty() && line.Text.back() == '\r') line.Text.pop_back();
    std::string trimmed = Trim(line.Text);
    // Only a '#' at the start of the line makes a comment, since notes such as C#4 contain one.
    if (trimmed.empty() || trimmed[0] == '#') continue;
    size_t indent = line.Text.find_first_not_of(" \t");
    size_t space = trimmed.find(' ');
    std::string key = trimmed.substr(0, space);
    std::string rest = space == std::string::npos ? "" : Trim(trimmed.substr(space + 1));
    // Columns are counted in the untrimmed line so that messages point at the right place. For "
    // speed 6" the indent is 2, the search starts at 7 and finds the value at 8. With no value the
    // place is the end of the text.
    size_t restAt = space == std::string::npos ? indent + trimmed.size()
                                               : line.Text.find(rest, indent + space);
    if (std::isdigit(static_cast<unsigned char>(key[0]))) {
      // A row: "RR | cell | cell ...".
      if (pattern == nullptr) line.Fail(indent, "a row outside any pattern");
      if (song.Channels == 0) line.Fail(indent, "'channels' must come before the patterns");
      // The limit is 99 and not 63 so that a row 64 after a full pattern gets the clearer message
      // below.
      int row = ParseNumber(line, indent, key, 0, 99);
      if (row != nextRow)
        line.Fail(indent, "expected row " + std::to_string(nextRow) + ", found " + key);
      if (row >= RowsPerPattern) line.Fail(indent, "a pattern has 64 rows");
      size_t at = indent + key.size();
      for (int channel = 0; channel < song.Channels; ++channel) {
        size_t bar = line.Text.find('|', at);
        // Only spaces may stand between the end of the previous cell and the next bar; without
        // this test find would skip stray text.
        if (bar == std::string::npos || line.Text.find_first_not_of(' ', at) != bar)
          line.Fail(at, "expected '|' before channel " + std::to_string(channel + 1));
        at = line.Text.find_first_not_of(' ', bar + 1);
        if (at == std::string::npos) line.Fail(bar + 1, "missing cell");
        // Cells lie row by row, the order in which PackPattern reads them: with 4 channels, row 2,
        // channel 1 is cell 9. The channel count cannot change once a pattern is open, so the
        // layout holds for the whole song.
        pattern->Cells[static_cast<size_t>(row * song.Channels + channel)] =
            ParseCell(line, at, sampleCount);
        at += 13;
      }
      // A closing bar after the last cell is allowed; any other text is an error.
      size_t end = line.Text.find_first_not_of(" |", at);
      if (end != std::string::npos) line.Fail(end, "more cells than channels");
      ++nextRow;
      continue;
    }
    if (key == "pattern") {
      finishPattern(line);
      int index = ParseNumber(line, restAt, rest, 0, 255);
      // Numbering without gaps makes a pattern's number its index in song.Patterns, which is what
      // the orders refer to.
      if (index != static_cast<int>(song.Patterns.size()))
        line.Fail(restAt, "patterns are numbered in order: expected " +
                              std::to_string(song.Patterns.size()));
      if (song.Channels == 0) line.Fail(indent, "'channels' must come before the patterns");
      song.Patterns.emplace_back();
      pattern = &song.Patterns.back();
      pattern->Cells.resize(static_cast<size_t>(RowsPerPattern * song.Channels));
      nextRow = 0;
      patternLine = number;
    } else if (pattern != nullptr) {
      line.Fail(indent, "only rows and patterns follow the first pattern");
    } else if (key == "title") {
      song.Title = ParseQuoted(line, restAt, rest);
    } else if (key == "musician") {
      song.Musician = ParseQuoted(line, restAt, rest);
    } else if (key == "channels") {
      song.Channels = ParseNumber(line, restAt, rest, 1, 32);
    } else if (key == "speed") {
      song.Speed = ParseNumber(line, restAt, rest, 1, 255);
    } else if (key == "bpm") {
      song.Bpm = ParseNumber(line, restAt, rest, 32, 255);
    } else if (key == "orders") {
      sawOrders = true;
      std::istringstream words(rest);
      std::string word;
      size_t at = restAt;
      while (words >> word) {
        at = line.Text.find(word, at);
        // Values are appended, so a further 'orders' line extends the list, which allows a long
        // one to be split.
        song.Orders.push_back(static_cast<uint8_t>(ParseNumber(line, at, word, 0, 253)));
        at += word.size();
      }
    } else {
      line.Fail(indent, "unknown keyword '" + key + "'");
    }
  }
  if (pattern != nullptr && nextRow != RowsPerPattern)
    toolkit::Fail(path, patternLine, 1, "pattern has " + std::to_string(nextRow) + " rows, not 64");
  // The keywords accept no value below 1, so a 0 here means that the setting was not given.
  if (song.Channels == 0 || song.Speed == 0 || song.Bpm == 0)
    toolkit::Fail(path, "the source must give channels, speed and bpm");
  // WriteModule stores the order count minus one in a byte, so 256 is the most that fits and an
  // empty list could not be expressed.
  if (!sawOrders || song.Orders.empty() || song.Orders.size() > 256)
    toolkit::Fail(path, "the source must list 1 to 256 orders");
  if (song.Patterns.empty()) toolkit::Fail(path, "the source holds no pattern");
  // Orders come before the patterns in the text, so their targets can be checked only now.
  for (uint8_t order : song.Orders)
    if (order >= song.Patterns.size())
      toolkit::Fail(path, "order names pattern " + std::to_string(order) + ", which is not there");
  // The players count channels differently unless the last one is used somewhere.
  bool lastUsed = false;
  for (const Pattern& p : song.Patterns)
    for (int row = 0; row < RowsPerPattern; ++row) {
      const Cell& c = p.Cells[static_cast<size_t>(row * song.Channels + song.Channels - 1)];
      // One note, volume or effect in any row of any pattern is enough, and a volume of 0 counts.
      // The sample needs no test, as ParseCell accepts it only together with a note.
      if (c.Note || c.Volume >= 0 || c.Effect) lastUsed = true;
    }
  if (!lastUsed) toolkit::Fail(path, "the last channel is never used");
  return song;
}

}  // namespace gdm
