// The window's command line: what each option sets, and a one-line refusal naming the option
// for every wrong value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/capture_options.h"
#include "host/common/watching/viewer_keys.h"
#include "host/sdl/window_options.h"

namespace {

// One row of the table below: an argument list and the checks to run on what it parses to. The
// check is a plain function pointer, so a row's lambda cannot capture anything and must find all
// it needs in the options it is handed.
struct Accepted {
  std::vector<std::string> args;
  void (*check)(const WindowOptions&);
};

TEST(WindowOptions, EachOptionSetsWhatItNames) {
  const Accepted cases[] = {
      {{}, [](const WindowOptions& o) {
         // With no arguments the parser must succeed and leave these defaults. Other rows lean on
         // them: "--mute" and "--no-osd" show a change only because Muted starts false and Osd
         // starts true, while "--volume 100" equals the default and so shows only that the upper
         // end is accepted.
         EXPECT_FALSE(o.Fullscreen);
         EXPECT_EQ(o.Width, 960);
         EXPECT_EQ(o.Height, 720);
         EXPECT_EQ(o.Card, CardChoice::FromEnvironment);
         EXPECT_EQ(o.Volume, 100);
         EXPECT_FALSE(o.Muted);
         EXPECT_TRUE(o.Osd);
         EXPECT_FALSE(o.Seeded);
         EXPECT_EQ(o.Scaler, Scaling::Sharp);
         EXPECT_EQ(o.StartPage, 0);
         EXPECT_EQ(o.Renderer, RendererRequest::Auto);
         EXPECT_EQ(o.Present, PresentMode::Auto);
         EXPECT_EQ(o.FullscreenDisplayMode, FullscreenMode::Desktop);
       }},
      {{"--fullscreen"}, [](const WindowOptions& o) { EXPECT_TRUE(o.Fullscreen); }},
      {{"--present", "paced"}, [](const WindowOptions& o) { EXPECT_EQ(o.Present, PresentMode::Paced); }},
      {{"--present=blend"}, [](const WindowOptions& o) { EXPECT_EQ(o.Present, PresentMode::Blend); }},
      {{"--present", "exact"}, [](const WindowOptions& o) { EXPECT_EQ(o.Present, PresentMode::Exact); }},
      {{"--fullscreen-mode", "native"},
       [](const WindowOptions& o) { EXPECT_EQ(o.FullscreenDisplayMode, FullscreenMode::Native); }},
      {{"--window", "640x480"}, [](const WindowOptions& o) {
         EXPECT_EQ(o.Width, 640);
         EXPECT_EQ(o.Height, 480);
       }},
      // As the capture tool's --size, with a multiplication sign too.
      {{"--window", "800\u00d7600"}, [](const WindowOptions& o) {
         // The separator here is U+00D7, which takes two bytes in UTF-8, so splitting the size
         // must not assume a one-byte "x".
         EXPECT_EQ(o.Width, 800);
         EXPECT_EQ(o.Height, 600);
       }},
      {{"--window=320x240"}, [](const WindowOptions& o) {
         EXPECT_EQ(o.Width, 320);
         EXPECT_EQ(o.Height, 240);
       }},
      {{"--card", "gus"}, [](const WindowOptions& o) { EXPECT_EQ(o.Card, CardChoice::Ultrasound); }},
      {{"--card=sb"}, [](const WindowOptions& o) { EXPECT_EQ(o.Card, CardChoice::Blaster); }},
      {{"--card", "none"}, [](const WindowOptions& o) { EXPECT_EQ(o.Card, CardChoice::None); }},
      {{"--volume", "0"}, [](const WindowOptions& o) { EXPECT_EQ(o.Volume, 0); }},
      {{"--volume", "100"}, [](const WindowOptions& o) { EXPECT_EQ(o.Volume, 100); }},
      {{"--volume=37"}, [](const WindowOptions& o) { EXPECT_EQ(o.Volume, 37); }},
      {{"--mute"}, [](const WindowOptions& o) { EXPECT_TRUE(o.Muted); }},
      {{"--no-osd"}, [](const WindowOptions& o) { EXPECT_FALSE(o.Osd); }},
      {{"--seed", "4294967295"}, [](const WindowOptions& o) {
         // 4294967295 is 2^32 - 1, the largest seed taken; the refusal table holds 4294967296, one
         // more.
         EXPECT_TRUE(o.Seeded);
         EXPECT_EQ(o.Seed, 4294967295u);
       }},
      {{"--seed", "0"}, [](const WindowOptions& o) {
         // Zero is a real seed, so Seed alone cannot tell "--seed 0" from no seed at all. Seeded
         // carries that difference and must be set here too.
         EXPECT_TRUE(o.Seeded);
         EXPECT_EQ(o.Seed, 0u);
       }},
      {{"--scaler", "integer"}, [](const WindowOptions& o) { EXPECT_EQ(o.Scaler, Scaling::Integer); }},
      {{"--scaler", "nearest"}, [](const WindowOptions& o) { EXPECT_EQ(o.Scaler, Scaling::Nearest); }},
      {{"--start-page", "1"}, [](const WindowOptions& o) { EXPECT_EQ(o.StartPage, 1); }},
      {{"--start-page=30"}, [](const WindowOptions& o) { EXPECT_EQ(o.StartPage, 30); }},
      {{"--renderer", "software"}, [](const WindowOptions& o) { EXPECT_EQ(o.Renderer, RendererRequest::Software); }},
      {{"--renderer=accelerated"}, [](const WindowOptions& o) { EXPECT_EQ(o.Renderer, RendererRequest::Accelerated); }},
      {{"--renderer", "software", "--renderer", "auto"},
       [](const WindowOptions& o) { EXPECT_EQ(o.Renderer, RendererRequest::Auto); }},
      {{"--help"}, [](const WindowOptions& o) { EXPECT_TRUE(o.Help); }},
      {{"-h"}, [](const WindowOptions& o) { EXPECT_TRUE(o.Help); }},
      {{"--version"}, [](const WindowOptions& o) { EXPECT_TRUE(o.Version); }},
      // As the capture tool's: an answer at once, whatever follows.
      {{"--help", "--frobnicate", "ROVURUVA.EXE"}, [](const WindowOptions& o) { EXPECT_TRUE(o.Help); }},
      {{"--version", "--window", "1x1"}, [](const WindowOptions& o) {
         // "1x1" is too small and would be refused by itself, so success here shows that parsing
         // stops at "--version". The reverse order, "--window 1x1 --help", is in the refusal
         // table: arguments are taken from left to right and the first one that decides wins.
         EXPECT_TRUE(o.Version);
         EXPECT_FALSE(o.Help);
       }},
      {{"--mute", "--volume", "20", "--fullscreen", "--card", "sb"}, [](const WindowOptions& o) {
         // Switches and options with values are mixed to show that a switch does not swallow the
         // argument after it: "--mute" must leave "--volume" to be read as an option with the
         // value 20.
         EXPECT_TRUE(o.Muted);
         EXPECT_EQ(o.Volume, 20);
         EXPECT_TRUE(o.Fullscreen);
         EXPECT_EQ(o.Card, CardChoice::Blaster);
       }},
  };
  for (const Accepted& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // The trace lasts until the end of this pass of the loop, so a failure inside the row's lambda
    // is also reported with the arguments that led to it. For the first row the text is empty.
    SCOPED_TRACE(joined);
    // Made anew for each row, so a value set by one command line cannot satisfy the checks of the
    // next.
    WindowOptions options;
    std::string error;
    // A refused row ends the whole test here, because its check would otherwise judge options from
    // a parse that failed.
    ASSERT_TRUE(ParseWindowOptions(c.args, options, error)) << error;
    c.check(options);
  }
}

struct Refused {
  std::vector<std::string> args;
  const char* named;  // what the one line must name
};

TEST(WindowOptions, WrongValuesAreRefusedNamingTheOption) {
  // Numeric rows sit just past a limit: 319 and 239 for the sides, 101 and -1 for the volume, 0
  // and 31 for a start page that runs from 1 to 30. Others leave the value out, give an empty one
  // after "=", or give a value to a switch that takes none. "--renderer=Auto" fails where "auto"
  // is accepted, so case matters.
  const Refused cases[] = {
      {{"--window", "319x240"}, "--window"},   {{"--window", "640x239"}, "--window"},
      {{"--window", "640"}, "--window"},       {{"--window", "x480"}, "--window"},
      {{"--window", "-640x480"}, "--window"},  {{"--window"}, "--window"},
      {{"--card", "adlib"}, "--card"},         {{"--card="}, "--card"},
      {{"--volume", "101"}, "--volume"},       {{"--volume", "-1"}, "--volume"},
      {{"--volume", "5%"}, "--volume"},        {{"--volume"}, "--volume"},
      {{"--seed", "4294967296"}, "--seed"},    {{"--seed", "12a"}, "--seed"},
      {{"--scaler", "smooth"}, "--scaler"},    {{"--start-page", "0"}, "--start-page"},
      {{"--start-page", "31"}, "--start-page"}, {{"--start-page", "one"}, "--start-page"},
      {{"--mute=yes"}, "--mute"},              {{"--fullscreen=1"}, "--fullscreen"},
      {{"--no-osd=1"}, "--no-osd"},
      {{"--renderer", "gl"}, "--renderer"},    {{"--renderer=Auto"}, "--renderer"},
      {{"--renderer"}, "--renderer"},          {{"-h=1"}, "-h"},
      {{"--present", "vsync"}, "--present"},   {{"--present"}, "--present"},
      {{"--fullscreen-mode", "70"}, "--fullscreen-mode"},
      {{"--frobnicate"}, "--frobnicate"},      {{"ROVURUVA.EXE"}, "ROVURUVA.EXE"},
      {{"--save-run="}, "--save-run"},         {{"--save-run"}, "--save-run"},
      {{"--window", "1x1", "--help"}, "--window"},
  };
  for (const Refused& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    WindowOptions options;
    std::string error;
    EXPECT_FALSE(ParseWindowOptions(c.args, options, error));
    // Only the name has to appear somewhere in the message, so the wording may change without
    // touching this table.
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "more than one line: " << error;
  }
}

// The two programs read their command lines one way: the options both have, and every
// argument neither takes, are refused in the same words.
TEST(WindowOptions, RefusesInTheCaptureToolsWords) {
  // Only arguments that both parsers treat alike belong here; an option known to just one of them
  // would be refused by the other as unknown, and the comparison would fail.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"}, {"-x"},           {"stray"},           {"--seed"},        {"--seed="},
      {"--seed", "12a"}, {"--seed", "4294967296"}, {"--scaler", "smooth"}, {"--scaler"}, {"--help=1"},
      {"--version=2"},  {"-h=1"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    WindowOptions options;
    std::string window;
    ASSERT_FALSE(ParseWindowOptions(args, options, window));
    const CommandLine capture = ReadCaptureCommandLine(args);
    // Checked before the texts are compared, so that a capture parser that accepted the arguments
    // is reported as such and not as a difference in wording.
    ASSERT_EQ(capture.What, CommandLine::Action::Refused);
    EXPECT_EQ(window, capture.Error);
  }
}

TEST(WindowOptions, HelpListsEveryOptionAndKey) {
  const std::string usage = WindowUsage();
  // This list is kept by hand, so a new option is checked only once it is added here. The keys
  // below come from ViewerKeyRows(), so a new row there is required in the help text without a
  // change to this test.
  for (const char* option : {"--fullscreen", "--window", "--card", "--volume", "--mute", "--seed", "--scaler",
                             "--start-page", "--renderer", "--no-osd", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  for (const ViewerKey& key : ViewerKeyRows()) {
    EXPECT_NE(usage.find(key.Label), std::string::npos) << key.Label;
    EXPECT_NE(usage.find(key.What), std::string::npos) << key.What;
  }
}

}  // namespace

// The window's size holds from the smallest to the largest side, each end on both sides of
// it, and a size outside is refused in words that state both limits.
TEST(WindowOptions, TheWindowsSizeIsHeldToTheLimitsItsRefusalStates) {
  // Each side is tested at its limit and one past it while the other stays valid. 7680x240 and
  // 320x5760 show that the sides are limited separately, with no rule about their ratio, and
  // 4294967295 that a huge width is refused and not wrapped into range.
  const struct {
    const char* Size;
    bool Taken;
  } cases[] = {
      {"320x240", true},    {"319x240", false},   {"320x239", false},
      {"7680x5760", true},  {"7681x5760", false}, {"7680x5761", false},
      {"7680x240", true},   {"320x5760", true},   {"16384x16384", false},
      {"16385x240", false}, {"4294967295x240", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Size);
    WindowOptions options;
    std::string error;
    EXPECT_EQ(ParseWindowOptions({"--window", c.Size}, options, error), c.Taken) << error;
    if (c.Taken) {
      // Rebuilding the text checks both sides at once and would catch them swapped: 7680x240 would
      // come back as 240x7680.
      EXPECT_EQ(std::to_string(options.Width) + "x" + std::to_string(options.Height), c.Size);
    } else {
      // The whole message is compared, limits and quoted value included, so changing a limit means
      // changing this text and the table together.
      EXPECT_EQ(error, std::string("--window takes WIDTHxHEIGHT from 320x240 to 7680x5760, not '") + c.Size + "'");
    }
  }
}
