// One walk over a program's command line, the same for the window and the capture tool:
// "--name value" and "--name=value", flags, the options that answer at once (--help,
// --version), and one wording for every argument that cannot be taken.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

enum class OptionKind {
  Flag,    // no value: "--mute"
  Valued,  // one value, never empty: "--volume 50", "--volume=50"
  Answer,  // no value, and the rest is not read: "--help", "--version"
};

struct OptionSpec {
  const char* Name;     // "--volume"
  OptionKind Kind;
  std::string Takes;    // Valued: what the value is, as refusals say it ("0 to 100")
  const char* Short = nullptr;  // another spelling, taken whole ("-h")
};

// One option met, with its value ("" for a flag): "" when taken, else the line refusing it.
using TakeOption = std::function<std::string(const OptionSpec& option, const std::string& value)>;

struct CommandLineWalk {
  std::string Refusal;                 // one line, no program name; "" when all was taken
  const OptionSpec* Answer = nullptr;  // the Answer option that ended the walk, if one did
};

// Walks `arguments` in order, handing each option of `options` to `take`; stops at the first
// refusal (an unknown option, a stray argument, a flag given a value, a missing or empty
// value, or what `take` refuses) or the first Answer option.
CommandLineWalk WalkCommandLine(const std::vector<std::string>& arguments, std::span<const OptionSpec> options,
                                const TakeOption& take);

// "OPTION takes ITS TAKES, not 'VALUE'".
std::string ValueRefusal(const OptionSpec& option, const std::string& value);
