// Start-up and shutdown: the keyboard hook, the text fades, the swarm's tables, the run-time's
// failure exit, and the whole run's timeline.
#include <gtest/gtest.h>

#include "control/keyboard.h"
#include "control/startup.h"
#include "control/text_fades.h"
#include "effects/wave_tables.h"
#include "pc/machine_state.h"
#include "tests/machine_runner.h"
#include "video/palette.h"
#include "video/video_mode.h"

namespace {

// The codes are raw scan codes in order of arrival. The list must not be empty, as the test takes
// its last element as the expected LastScanCode.
struct KeyCase {
  const char* name;
  std::vector<uint8_t> codes;
  uint8_t escPressed;
};

// A break code is the make code with bit 7 set, so Esc is 0x01 when pressed and 0x81 when
// released. The first case shows that the release does not clear the flag again.
TEST(KeyboardHook, OnlyTheEscMakeCodeSetsTheFlagAndEveryKeyIsAcknowledged) {
  const KeyCase cases[] = {
      {"esc pressed and released", {0x01, 0x81}, 1},
      {"esc held (repeated make codes)", {0x01, 0x01, 0x01, 0x81}, 1},
      {"esc break code alone", {0x81}, 0},
      {"other keys", {0x1E, 0x9E, 0x39, 0xB9, 0x1C}, 0},
      {"esc after other keys", {0x2A, 0x10, 0x01}, 1},
  };
  for (const KeyCase& c : cases) {
    // The hook leaves 0 or 1 in the flag, so a starting 9 makes a case fail if the machine body
    // never gets as far as reading it.
    uint8_t seenEsc = 9, seenLast = 0;
    uint32_t acknowledged = 0;
    RunOnMachine([&] {
      // The first two cases leave the flag set and the third expects 0, so the state has to be
      // cleared before each case.
      ResetKeyboardHook();
      InstallKeyboardHook();
      const uint32_t before = pc::AcknowledgedInterrupts();
      // The codes only wait in the queue here. The single WaitRetrace that follows has to deliver
      // them all before the flag, the last code and the count are read.
      for (uint8_t code : c.codes) pc::QueueScanCode(code);
      WaitRetrace();
      seenEsc = EscPressed;
      seenLast = LastScanCode;
      acknowledged = pc::AcknowledgedInterrupts() - before;
      RemoveKeyboardHook();
    });
    EXPECT_EQ(seenEsc, c.escPressed) << c.name;
    EXPECT_EQ(seenLast, c.codes.back()) << c.name;
    EXPECT_EQ(acknowledged, c.codes.size()) << c.name;
  }
}

TEST(KeyboardHook, RemovingItPutsTheOldVectorBack) {
  RunOnMachine([] {
    const pc::InterruptHandler before = pc::GetInterruptVector(pc::KeyboardInterrupt);
    InstallKeyboardHook();
    EXPECT_EQ(pc::GetInterruptVector(pc::KeyboardInterrupt), &KeyboardHandler);
    RemoveKeyboardHook();
    EXPECT_EQ(pc::GetInterruptVector(pc::KeyboardInterrupt), before);
    // With the hook gone, Esc reaches the BIOS and not the flag.
    ResetKeyboardHook();
    // The flag was cleared after the hook came out, so only this key could set it now.
    pc::QueueScanCode(0x01);
    WaitRetrace();
    EXPECT_EQ(EscPressed, 0);
  });
}

// A DAC component is at most 63 and drops by one a step, so even white is black after 63 steps and
// the fade length need not depend on the colours.
TEST(TextFades, AnyStartingPaletteReachesBlackInSixtyFourStepsAndComesBack) {
  uint8_t standard[256][3];
  bool blackAfter64 = true, restored = true;
  int steps = 0;
  RunOnMachine([&] {
    for (int i = 0; i < 256; ++i) GetColor(static_cast<uint8_t>(i), standard[i][0], standard[i][1], standard[i][2]);
    // A screen whose DAC holds odd colours, white among them.
    SetColor(7, 63, 63, 63);
    SetColor(100, 0, 5, 63);
    const uint32_t start = pc::RetraceCount();
    TextFadeOut();
    // The fade takes one step per retrace, so the retraces passed are the steps taken.
    steps = static_cast<int>(pc::RetraceCount() - start);
    for (int i = 0; i < 256; ++i) {
      uint8_t r, g, b;
      GetColor(static_cast<uint8_t>(i), r, g, b);
      if (r || g || b) blackAfter64 = false;
    }
    // Entries 7 and 100 were changed before the fade, yet the comparison is with the colours read
    // at the start. What comes back must therefore be the palette of the text mode, not the one
    // that faded.
    SetVideoMode(TextVideoMode);
    PrepareTextFadeIn();
    TextFadeIn();
    for (int i = 0; i < 256; ++i) {
      uint8_t c[3];
      GetColor(static_cast<uint8_t>(i), c[0], c[1], c[2]);
      for (int k = 0; k < 3; ++k)
        if (c[k] != standard[i][k]) restored = false;
    }
  });
  EXPECT_EQ(steps, 64);
  EXPECT_TRUE(blackAfter64);
  EXPECT_TRUE(restored);
}

TEST(TextFades, AComponentIsShownAsItsValueLessTheStepsTaken) {
  std::vector<int> shown;
  // Samples the red component of entry 7 each time a retrace wait returns, before the fade writes
  // its next step. The vector is not owned, and out must be set before the run starts.
  struct Watch : CaptureHost {
    std::vector<int>* out;
    void RetraceReturned(uint32_t count) override {
      CaptureHost::RetraceReturned(count);
      out->push_back(pc::Display().Dac[7][0]);
    }
  } watch;
  watch.out = &shown;
  RunWithHost([] {
    SetColor(7, 10, 0, 0);
    TextFadeOut();
  }, watch);
  // The DAC is written after each retrace; what retrace k+1 sees is the value after k steps.
  ASSERT_EQ(shown.size(), 64u);
  EXPECT_EQ(shown[0], 10);
  EXPECT_EQ(shown[1], 9);
  // Ten steps bring 10 down to 0, and the last sample shows that it then stays there instead of
  // wrapping below zero.
  EXPECT_EQ(shown[10], 0);
  EXPECT_EQ(shown[63], 0);
}

TEST(WaveTables, ListedValues) {
  BuildWaveTables();
  EXPECT_EQ(SinTable[0], 50);
  EXPECT_EQ(SinTable[255], 50);
  EXPECT_EQ(SinTable[1], 51);
  // The listed values fit a full wave over 255 steps, 50 + 50 sin(2πi/255), rounded. Entry 32
  // gives 85.46 and so 85, and entries 0 and 255 both give 50.
  EXPECT_EQ(SinTable[32], 85);
  EXPECT_EQ(SinTable[128], 49);
  EXPECT_EQ(CosTable[32], 43);
  // Rounding makes the crest flat: entry 59 comes to 99.66 and shows 100, while entry 58, at
  // 99.499, stays at 99.
  for (int i = 59; i <= 69; ++i) EXPECT_EQ(SinTable[i], 100) << i;
  for (int i = 186; i <= 196; ++i) EXPECT_EQ(SinTable[i], 0) << i;
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(CosTable[i], 50) << i;
  for (int i = 247; i <= 255; ++i) EXPECT_EQ(CosTable[i], 50) << i;
  for (int i = 120; i <= 135; ++i) EXPECT_EQ(CosTable[i], 0) << i;
  // 85 and 170 are thirds of 255, where the cosine is -0.5 and 25 - 12.5 is exactly 12.5. Either
  // neighbour is accepted, since the smallest floating-point error decides the rounding.
  for (int i : {85, 170}) EXPECT_TRUE(CosTable[i] == 12 || CosTable[i] == 13) << i;
  EXPECT_EQ(SinTable[58], 99);
  EXPECT_EQ(SinTable[70], 99);
}

TEST(FailureExit, ReportsRestoresAndEndsWithTheErrorNumber) {
  const RunResult run = RunOnMachine([] {
    // The hook and the graphics mode give the failure exit something to undo; the checks after the
    // run look for both.
    InstallKeyboardHook();
    SetVideoMode(GraphicsVideoMode);
    pc::RunError(100, pc::CodePosition{0x0A2F, 0x01B3});
  });
  EXPECT_EQ(run.ExitCode, 100);
  ASSERT_EQ(run.Console.size(), 1u);
  EXPECT_EQ(run.Console[0], "Runtime error 100 at 0A2F:01B3.");
  EXPECT_EQ(pc::VideoMode(), pc::TextMode);
  EXPECT_NE(pc::GetInterruptVector(pc::KeyboardInterrupt), &KeyboardHandler);
  // The report is on the text screen too, at the top left of the fresh text mode.
  std::string row;
  // Text memory holds two bytes per cell with the character first, hence the even offsets. The
  // report has 31 characters, so the 32nd column shows that a blank follows it.
  for (int column = 0; column < 32; ++column) row += static_cast<char>(pc::Display().Text[2 * column]);
  EXPECT_EQ(row, "Runtime error 100 at 0A2F:01B3. ");
}

}  // namespace

namespace {

TEST(WholeRun, WithEscBeforeTheFirstRetraceTheTimelineIsExact) {
  CaptureHost host;
  ScriptedKey esc;
  ASSERT_TRUE(ParseScriptedKey("esc@0", esc));
  host.Keys.Add(esc);
  const RunResult run = RunWithHost(IntroMain, host);
  EXPECT_EQ(run.ExitCode, 0);
  // Esc is already down, but the opening stages still run in full. It takes effect after the 42
  // retraces of page 1's fade-out, at 382; then come 128 for the full fade, 32 for the logo and 64
  // for the text fade, ending at 606. ShowCredits takes no retrace, so TextFadeIn shares its 542.
  const struct { const char* event; int retrace; } expected[] = {
      {"TextFadeOut", 0}, {"FadeInScene", 64}, {"DropLogo", 128}, {"BounceLogo", 209},
      {"RevealPanel", 214}, {"RampPicture", 252}, {"RunPages", 340}, {"FadeOutAll", 382},
      {"SlideLogoOut", 510}, {"ShowCredits", 542}, {"TextFadeIn", 542}, {"Exit", 606}};
  for (const auto& e : expected) EXPECT_EQ(EventRetrace(run, e.event), e.retrace) << e.event;
  // EventRetrace gives -1 for an event that did not occur.
  EXPECT_EQ(EventRetrace(run, "DrawPage"), -1);
  EXPECT_EQ(EventRetrace(run, "FadeInPage"), -1);  // Esc came first: no page is drawn
  ASSERT_FALSE(run.Console.empty());
  EXPECT_EQ(run.Console[0], "KALMO presents ROVURUVA 1994");
  // The credits stay; the cursor waits under them for the prompt.
  EXPECT_EQ(pc::Display().CursorColumn, 0);
  EXPECT_EQ(pc::Display().CursorRow, 21);
  EXPECT_EQ(pc::VideoMode(), pc::TextMode);
}

TEST(WholeRun, EndsAfterTheGivenRetracesWhenAskedToStop) {
  CaptureHost host;
  // Without Esc, retrace 500 falls within page 2, so the run is cut off in the graphics mode and
  // the text mode checked below has to be restored on the way out.
  host.StopAfter = 500;
  const RunResult run = RunWithHost(IntroMain, host);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(EventRetrace(run, "Exit"), 500);
  EXPECT_EQ(pc::VideoMode(), pc::TextMode);  // handed back in text mode
}

}  // namespace
