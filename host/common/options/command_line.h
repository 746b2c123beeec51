// options/: the programs' command lines: the walk, the options' words and values.
// One walk over a program's command line, the same for the window and the capture tool:
// "--name value" and "--name=value", flags, the two options every program answers at once
// (-h or --help, --version), and one wording for every argument that cannot be taken.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

enum class OptionKind {
  Flag,    // no value: "--mute"
  Valued,  // one value, never empty: "--volume 50", "--volume=50"
};

// One of a program's own options (-h, --help and --version are every program's, not listed).
struct KnownOption {
  const char* Name;   // "--volume"
  OptionKind Kind;
  std::string Takes;  // Valued: what the value is, as refusals say it ("0 to 100")
  int Id = -1;        // the program's own mark for it (host/common/options/option_table.h: its OptionId)
};

// One option met, with its value ("" for a flag): "" when taken, else the line refusing it.
using TakeOption = std::function<std::string(const KnownOption& option, const std::string& value)>;

// What the command line asks the program for besides its options: -h or --help, --version.
enum class Answer { None, Help, Version };

struct CommandLineWalk {
  std::string Refusal;           // one line, no program name; "" when all was taken
  Answer Asked = Answer::None;   // the answer that ended the walk, if one did
};

// Walks `arguments` in order, handing each option of `options` to `take`; stops at the first
// refusal (an unknown option, a stray argument, a flag given a value, a missing or empty
// value, or what `take` refuses) or at -h, --help or --version, whatever follows them.
CommandLineWalk WalkCommandLine(const std::vector<std::string>& arguments, std::span<const KnownOption> options,
                                const TakeOption& take);

// "OPTION takes ITS TAKES, not 'VALUE'".
std::string ValueRefusal(const KnownOption& option, const std::string& value);
