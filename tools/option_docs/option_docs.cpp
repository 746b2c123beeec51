// option_docs: what cannot read the table of options and keys at run time, made from it at
// build time (host/common/options/option_table, host/common/watching/viewer_keys, host/web/page_calls).
//
//   option_docs man window|capture TEMPLATE OUT   a manual page: the template's marker lines
//                                                 .\" option_docs: options (and ...: keys)
//                                                 become the lists
//   option_docs readme TEMPLATE OUT               the Windows archive's README: @KEYS@,
//                                                 @WINDOW_OPTIONS@ and @CAPTURE_OPTIONS@ lines
//   option_docs page OUT.js                       window.rovuruvaTable for the page
//   option_docs exports OUT.json                  the page's calls, for the link
//
// A manual page's template may add to an entry: the lines between .\" option_docs: more NAME
// and .\" option_docs: end follow the entry of the option or key NAME ("--scaler", "F2"); a NAME that is no
// entry of the page fails the build, and so does a template without its markers.
#include <cctype>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/options/option_table.h"
#include "host/common/watching/viewer_keys.h"
#include "host/web/page_calls.h"
#include "tools/common/diagnostics.h"

namespace {

// Text as a manual page's line shows it: minus signs and backslashes escaped, and a line
// that would begin with a control character made plain.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// A help paragraph as a sentence: its first letter a capital, a full stop at its end.
std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// "Pause, P" as roff: each key bold, the commas between them plain.
std::string KeyLabelRoff(const std::string& label) {
  std::vector<std::string> keys;
  std::string rest = label;
  for (size_t at; (at = rest.find(", ")) != std::string::npos; rest = rest.substr(at + 2)) keys.push_back(rest.substr(0, at));
  keys.push_back(rest);
  if (keys.size() == 1) return ".B " + Roff(keys[0]) + "\n";
  std::string line = ".BR";
  for (size_t i = 0; i < keys.size(); ++i) line += (i == 0 ? " " : " \", \" ") + Roff(keys[i]);
  return line + "\n";
}

// A template's marker lines (roff comments, so that a template reads as a page too).
constexpr const char* OptionsMarker = ".\\\" option_docs: options";
constexpr const char* KeysMarker = ".\\\" option_docs: keys";
constexpr const char* MoreMarker = ".\\\" option_docs: more ";
constexpr const char* EndMarker = ".\\\" option_docs: end";

struct Template {
  std::vector<std::string> Lines;                 // without the more blocks
  std::map<std::string, std::string> More;        // NAME -> its lines
};

Template ReadTemplate(const std::string& path) {
  Template t;
  std::istringstream in(toolkit::ReadFile(path));
  std::string name;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind(MoreMarker, 0) == 0) {
      if (!name.empty()) toolkit::Fail(path, number, 1, "a more block inside the one of " + name);
      name = line.substr(std::string(MoreMarker).size());
      if (t.More.count(name)) toolkit::Fail(path, number, 1, "a second more block for " + name);
      t.More[name];
    } else if (line == EndMarker) {
      if (name.empty()) toolkit::Fail(path, number, 1, "an end without its more");
      name.clear();
    } else if (!name.empty()) {
      t.More[name] += line + "\n";
    } else {
      t.Lines.push_back(line);
    }
  }
  if (!name.empty()) toolkit::Fail(path, "the more block of " + name + " has no end");
  return t;
}

std::string ManOptions(OptionProgram program, std::map<std::string, std::string>& more) {
  std::string out;
  for (const OptionRow& row : OptionRows()) {
    if (!TakenBy(row.Programs, program)) continue;
    out += ".TP\n";
    out += row.Shown.empty() ? ".B " + Roff(row.Name) + "\n" : ".BI " + Roff(row.Name) + " \" " + Roff(row.Shown) + "\"\n";
    out += Roff(Sentence(HelpOf(row))) + "\n";
    if (auto it = more.find(row.Name); it != more.end()) {
      out += it->second;
      more.erase(it);
    }
  }
  out += ".TP\n.B \\-\\-help\nPrint a short usage text and exit (also\n.BR \\-h ).\n";
  out += ".TP\n.B \\-\\-version\nPrint the program's name and version and exit.\n";
  return out;
}

std::string ManKeys(std::map<std::string, std::string>& more) {
  std::string out;
  for (const ViewerKey& key : ViewerKeyRows()) {
    out += ".TP\n" + KeyLabelRoff(key.Label) + Roff(Sentence(key.What)) + "\n";
    if (auto it = more.find(key.Label); it != more.end()) {
      out += it->second;
      more.erase(it);
    }
  }
  return out;
}

void Man(const std::string& which, const std::string& templatePath, const std::string& outPath) {
  if (which != "window" && which != "capture") toolkit::Fail(which, "not window or capture");
  const OptionProgram program = which == "window" ? OptionProgram::Window : OptionProgram::Capture;
  Template t = ReadTemplate(templatePath);
  std::string out;
  bool options = false;
  for (const std::string& line : t.Lines) {
    if (line == OptionsMarker) {
      out += ManOptions(program, t.More);
      options = true;
    } else if (line == KeysMarker) {
      out += ManKeys(t.More);
    } else {
      out += line + "\n";
    }
  }
  if (!options) toolkit::Fail(templatePath, std::string("no ") + OptionsMarker + " line");
  if (!t.More.empty()) toolkit::Fail(templatePath, "more " + t.More.begin()->first + ": no such entry on this page");
  toolkit::WriteFileIfChanged(outPath, out);
}

// A plain-text list entry: the name from column 3, the text wrapped from column 21.
std::string TextEntry(const std::string& name, const std::string& text) {
  std::string out, line = "  " + name;
  if (line.size() + 1 > 20) {
    out += line + "\n";
    line.clear();
  }
  line.resize(20, ' ');
  size_t filled = 20;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (filled > 20 && filled + 1 + word.size() > 92) {
      out += line + "\n";
      line.assign(20, ' ');
      filled = 20;
    }
    if (filled > 20) line += ' ', ++filled;
    line += word;
    filled += word.size();
  }
  return out + line + "\n";
}

void Readme(const std::string& templatePath, const std::string& outPath) {
  std::istringstream in(toolkit::ReadFile(templatePath));
  std::string out;
  int markers = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "@KEYS@") {
      for (const ViewerKey& key : ViewerKeyRows()) out += TextEntry(key.Label, key.What);
      ++markers;
    } else if (line == "@WINDOW_OPTIONS@" || line == "@CAPTURE_OPTIONS@") {
      const OptionProgram program = line == "@WINDOW_OPTIONS@" ? OptionProgram::Window : OptionProgram::Capture;
      for (const OptionRow& row : OptionRows())
        if (TakenBy(row.Programs, program))
          out += TextEntry(row.Name + (row.Shown.empty() ? "" : " " + row.Shown), HelpOf(row));
      ++markers;
    } else {
      out += line + "\n";
    }
  }
  if (markers != 3) toolkit::Fail(templatePath, "not one line each of @KEYS@, @WINDOW_OPTIONS@ and @CAPTURE_OPTIONS@");
  toolkit::WriteFileIfChanged(outPath, out);
}

// A JavaScript string literal.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string QuotedList(const std::vector<std::string>& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) out += (i ? ", " : "") + Quoted(words[i]);
  return out + "]";
}

void Page(const std::string& outPath) {
  std::string out =
      "// Made by tools/option_docs from the program's own tables (host/common/watching/viewer_keys,\n"
      "// host/common/options/option_table, host/web/page_calls); edit those, not this.\n"
      "'use strict';\n"
      "window.rovuruvaTable = Object.freeze({\n";
  out += "  // The viewer's actions by name, as rovuruva_act takes them.\n  actions: Object.freeze({";
  bool first = true;
  for (const ViewerActionName& name : ViewerActionNames()) {
    out += std::string(first ? "" : ", ") + name.Name + ": " + std::to_string(static_cast<int>(name.Action));
    first = false;
  }
  out += "}),\n  // The keys as the window's --help lists them.\n  keys: Object.freeze([\n";
  for (const ViewerKey& key : ViewerKeyRows()) {
    std::string action;
    for (const ViewerActionName& name : ViewerActionNames())
      if (name.Action == key.Action && key.Action != ViewerAction::None) action = name.Name;
    out += "    {label: " + Quoted(key.Label) + ", what: " + Quoted(key.What) +
           (action.empty() ? "" : ", action: " + Quoted(action)) + "},\n";
  }
  out += "  ]),\n";
  out += "  // The words the page offers for each option it has, its default first.\n";
  out += "  cards: Object.freeze(" + QuotedList(OptionRowOf(OptionId::Card).PageWords) + "),\n";
  out += "  scalers: Object.freeze(" + QuotedList(OptionRowOf(OptionId::Scaler).PageWords) + "),\n";
  out += "  presents: Object.freeze(" + QuotedList(OptionRowOf(OptionId::Present).PageWords) + "),\n";
  std::vector<std::string> calls(std::begin(PageCalls), std::end(PageCalls));
  out += "  // The program's calls the page may make (Module._NAME).\n";
  out += "  exports: Object.freeze(" + QuotedList(calls) + "),\n";
  out += "});\n";
  toolkit::WriteFileIfChanged(outPath, out);
}

void Exports(const std::string& outPath) {
  std::string out = "[";
  bool first = true;
  const auto add = [&](const char* name) {
    out += std::string(first ? "" : ",") + "\"_" + name + "\"";
    first = false;
  };
  for (const char* name : PageCalls) add(name);
  for (const char* name : PageLibraryCalls) add(name);
  toolkit::WriteFileIfChanged(outPath, out + "]\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "man") Man(args[1], args[2], args[3]);
  else if (args.size() == 3 && args[0] == "readme") Readme(args[1], args[2]);
  else if (args.size() == 2 && args[0] == "page") Page(args[1]);
  else if (args.size() == 2 && args[0] == "exports") Exports(args[1]);
  else {
    std::fprintf(stderr,
                 "usage: option_docs man window|capture TEMPLATE OUT | readme TEMPLATE OUT | page OUT.js | "
                 "exports OUT.json\n");
    return 2;
  }
  return 0;
}
