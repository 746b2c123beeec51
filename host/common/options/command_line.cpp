/*
 * Walks a program's arguments from left to right, matches each against the known options and
 * passes what fits to the program's callback. The refusal text is also the loop's stop signal:
 * whoever sets it, the walk or the callback, ends the walk. Options taken before that point have
 * already had their effect.
 */
#include "host/common/options/command_line.h"

#include "host/common/options/option_text.h"

namespace {

// Every program's own two answers, as flags.
const KnownOption AnswerOptions[] = {{"--help", OptionKind::Flag, ""}, {"--version", OptionKind::Flag, ""}};

// The shared answers come first, so they win over a program's row of the same name.
// WalkCommandLine recognises them by these very addresses.
const KnownOption* Find(std::span<const KnownOption> options, const std::string& name) {
  if (name == "-h" || name == "--help") return &AnswerOptions[0];
  if (name == "--version") return &AnswerOptions[1];
  for (const KnownOption& option : options)
    if (name == option.Name) return &option;
  return nullptr;
}

}  // namespace

CommandLineWalk WalkCommandLine(const std::vector<std::string>& arguments, std::span<const KnownOption> options,
                                const TakeOption& take) {
  CommandLineWalk walk;
  for (size_t i = 0; i < arguments.size() && walk.Refusal.empty(); ++i) {
    std::string name = arguments[i], value;
    const bool valueGiven = SplitOptionValue(name, value);
    const KnownOption* option = Find(options, name);
    if (option == nullptr) {
      walk.Refusal = !name.empty() && name[0] == '-'
                         ? "unknown option " + ShownText(name) + " (see --help)"
                         : "unexpected argument '" + ShownText(name) + "' (options begin with --)";
    } else if (option->Kind == OptionKind::Flag) {
      if (valueGiven) walk.Refusal = name + " takes no value";
      else if (option == &AnswerOptions[0]) walk.Asked = Answer::Help;
      else if (option == &AnswerOptions[1]) walk.Asked = Answer::Version;
      else walk.Refusal = take(*option, "");
      // An answer leaves Refusal empty, so the loop's own condition would go on to the next
      // argument.
      if (walk.Asked != Answer::None) break;
    } else {
      if (!valueGiven && i + 1 >= arguments.size()) {
        walk.Refusal = name + " needs a value: " + option->Takes;
        break;
      }
      // The next argument is consumed whatever it looks like, even one that begins with "--".
      if (!valueGiven) value = arguments[++i];
      walk.Refusal = value.empty() ? name + " takes " + option->Takes + ", not an empty value" : take(*option, value);
    }
  }
  return walk;
}

std::string ValueRefusal(const KnownOption& option, const std::string& value) {
  return ValueRefusal(option.Name, option.Takes, value);
}
