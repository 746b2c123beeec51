// The one walk over a command line both programs use: what reaches the program's own reading
// of each option, and the one wording for everything refused before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/options/command_line.h"

namespace {

const std::vector<KnownOption> Table = {
    {"--mute", OptionKind::Flag, ""},
    {"--card", OptionKind::Valued, "gus, sb or none"},
    {"--seed", OptionKind::Valued, "a number"},
};

struct Walked {
  CommandLineWalk Walk;
  std::string Taken;  // each option handed over, as "name=value;"
};

// The walk with a program that takes everything but the seed "bad".
Walked Walk(const std::vector<std::string>& arguments) {
  Walked walked;
  walked.Walk = WalkCommandLine(arguments, Table, [&walked](const KnownOption& option, const std::string& value) {
    walked.Taken += std::string(option.Name) + "=" + value + ";";
    return value == "bad" ? ValueRefusal(option, value) : std::string();
  });
  return walked;
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += "[" + a + "]";
  return text;
}

TEST(CommandLineWalk, HandsEachOptionOverWithItsValueEitherWay) {
  struct Case {
    std::vector<std::string> Arguments;
    const char* Taken;
  };
  const Case cases[] = {
      {{}, ""},
      {{"--mute"}, "--mute=;"},
      {{"--card", "sb"}, "--card=sb;"},
      {{"--card=sb"}, "--card=sb;"},
      // The value after '=' is the rest of the argument, '=' and all; the next argument is
      // taken whole, even when it looks like an option.
      {{"--card=a=b"}, "--card=a=b;"},
      {{"--card", "--mute"}, "--card=--mute;"},
      {{"--seed", "7", "--mute", "--card=gus", "--seed", "8"}, "--seed=7;--mute=;--card=gus;--seed=8;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.Arguments));
    const Walked walked = Walk(c.Arguments);
    EXPECT_EQ(walked.Walk.Refusal, "");
    EXPECT_EQ(walked.Walk.Asked, Answer::None);
    EXPECT_EQ(walked.Taken, c.Taken);
  }
}

TEST(CommandLineWalk, EachWayToRefuseHasOneLine) {
  struct Case {
    std::vector<std::string> Arguments;
    const char* Refusal;
    const char* TakenBefore;  // what the program was handed before the refusal
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate (see --help)", ""},
      {{"-x"}, "unknown option -x (see --help)", ""},
      {{"--frobnicate=3"}, "unknown option --frobnicate (see --help)", ""},
      {{"-h=1"}, "unknown option -h=1 (see --help)", ""},
      {{"ROVURUVA.EXE"}, "unexpected argument 'ROVURUVA.EXE' (options begin with --)", ""},
      {{""}, "unexpected argument '' (options begin with --)", ""},
      {{"--mute", "stray"}, "unexpected argument 'stray' (options begin with --)", "--mute=;"},
      {{"--mute=yes"}, "--mute takes no value", ""},
      {{"--mute="}, "--mute takes no value", ""},
      {{"--help=1"}, "--help takes no value", ""},
      {{"--card"}, "--card needs a value: gus, sb or none", ""},
      {{"--mute", "--seed"}, "--seed needs a value: a number", "--mute=;"},
      {{"--card="}, "--card takes gus, sb or none, not an empty value", ""},
      {{"--card", ""}, "--card takes gus, sb or none, not an empty value", ""},
      // The program's own refusal, and nothing read after it.
      {{"--seed", "bad", "--frobnicate"}, "--seed takes a number, not 'bad'", "--seed=bad;"},
      {{"--seed=bad", "--mute"}, "--seed takes a number, not 'bad'", "--seed=bad;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.Arguments));
    const Walked walked = Walk(c.Arguments);
    EXPECT_EQ(walked.Walk.Refusal, c.Refusal);
    EXPECT_EQ(walked.Walk.Asked, Answer::None);
    EXPECT_EQ(walked.Taken, c.TakenBefore);
  }
}

TEST(CommandLineWalk, HelpAndVersionAnswerAtOnceWhateverFollows) {
  struct Case {
    std::vector<std::string> Arguments;
    Answer Asked;
    const char* TakenBefore;
  };
  const Case cases[] = {
      {{"--help"}, Answer::Help, ""},
      {{"-h"}, Answer::Help, ""},
      {{"--version"}, Answer::Version, ""},
      {{"--help", "--frobnicate", "stray"}, Answer::Help, ""},
      {{"--version", "--help"}, Answer::Version, ""},
      {{"--mute", "-h", "--card"}, Answer::Help, "--mute=;"},
      // Every program's, not in its table.
      {{"--seed", "7", "--version"}, Answer::Version, "--seed=7;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.Arguments));
    const Walked walked = Walk(c.Arguments);
    EXPECT_EQ(walked.Walk.Refusal, "");
    EXPECT_EQ(walked.Walk.Asked, c.Asked);
    EXPECT_EQ(walked.Taken, c.TakenBefore);
  }
  // What is refused before the answer still refuses.
  const Walked refused = Walk({"--seed", "bad", "--help"});
  EXPECT_EQ(refused.Walk.Refusal, "--seed takes a number, not 'bad'");
  EXPECT_EQ(refused.Walk.Asked, Answer::None);
}

}  // namespace
