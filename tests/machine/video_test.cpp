// The display contracts the intro relies on: readable-back surfaces, the DAC's index and data
// sequences, mode sets with their standard palettes, and one frame per retrace wait.
#include <gtest/gtest.h>

#include <cstring>

#include "host/headless/headless_host.h"
#include "pc/host.h"
#include "tests/machine_runner.h"
#include "video/palette.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

TEST(Surfaces, PixelOffsetsAreRowMajor) {
  RunOnMachine([] {
    SetVideoMode(GraphicsVideoMode);
    PutPixel(319, 199, 7, ScreenSurface);
    PutPixel(0, 1, 9, ScreenSurface);
    // 199 * 320 + 319 = 63999 is the last byte of the screen, and 1 * 320 + 0 = 320 the first of
    // the second row. The memory is read directly because PutPixel and GetPixel sharing one wrong
    // formula would still agree with each other.
    EXPECT_EQ(pc::GraphicsMemory[63999], 7);
    EXPECT_EQ(pc::GraphicsMemory[320], 9);
    EXPECT_EQ(GetPixel(319, 199, ScreenSurface), 7);
    EXPECT_EQ(GetPixel(0, 1, ScreenSurface), 9);
  });
}

TEST(Surfaces, ClsFillsAndFlipCopiesWithoutChangingTheSource) {
  RunOnMachine([] {
    SetVideoMode(GraphicsVideoMode);
    SetUpVirtual();
    for (uint8_t colour : {uint8_t{1}, uint8_t{176}}) {
      // The surface still holds colour 1 when 176 is filled in, so bytes the second Cls left alone
      // would show.
      Cls(VirtualSurface, colour);
      for (int i = 0; i < 64000; ++i) ASSERT_EQ(VirtualSurface[i], colour);
    }
    PutPixel(100, 100, 33, VirtualSurface);
    Flip(VirtualSurface, ScreenSurface);
    EXPECT_EQ(GetPixel(100, 100, VirtualSurface), 33);
    EXPECT_EQ(std::memcmp(VirtualSurface, ScreenSurface, 64000), 0);
    ShutDownVirtual();
  });
}

TEST(Surfaces, HeapThatCannotGiveTheSurfaceEndsWithError203) {
  pc::MachineSettings small;
  // One byte short of the 320 * 200 = 64000 the surface needs.
  small.HeapLimit = 63999;
  const int code = RunOnMachine([] {
    SetVideoMode(GraphicsVideoMode);
    SetUpVirtual();
    // Reached only if SetUpVirtual comes back; the program is meant to end inside it, so running
    // this line is itself the failure.
    ADD_FAILURE() << "SetUpVirtual returned without a surface";
  }, small).ExitCode;
  EXPECT_EQ(code, 203);
  // The program ended while in graphics mode, so text mode here shows that the end of a run sets
  // it back.
  EXPECT_EQ(pc::VideoMode(), pc::TextMode);
}

TEST(Palette, SetColorThenGetColorReturnsEveryValue) {
  RunOnMachine([] {
    SetVideoMode(GraphicsVideoMode);
    for (int v = 0; v <= 63; ++v) {
      // v = 0 gives entry 3 and v = 63 entry 255. The components take different courses, so two
      // swapped ones are caught: v = 20 writes 20, 43 and 10.
      const uint8_t index = static_cast<uint8_t>(v * 4 + 3);
      SetColor(index, static_cast<uint8_t>(v), static_cast<uint8_t>(63 - v), static_cast<uint8_t>(v / 2));
      uint8_t r, g, b;
      GetColor(index, r, g, b);
      ASSERT_EQ(r, v);
      ASSERT_EQ(g, 63 - v);
      ASSERT_EQ(b, v / 2);
    }
  });
}

TEST(Palette, DataPortAdvancesToTheNextEntryAfterThreeComponents) {
  RunOnMachine([] {
    // The index is written once for six bytes: 1, 2 and 3 fill entry 10, and 4 is already the red
    // of entry 11.
    pc::OutPort(pc::DacWriteIndexPort, 10);
    for (uint8_t v : {1, 2, 3, 4, 5, 6}) pc::OutPort(pc::DacDataPort, v);
    uint8_t r, g, b;
    GetColor(11, r, g, b);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(g, 5);
    EXPECT_EQ(b, 6);
  });
}

TEST(VideoMode, ModeSetsClearTheScreenAndLoadTheStandardTextColours) {
  RunOnMachine([] {
    SetVideoMode(GraphicsVideoMode);
    PutPixel(5, 5, 200, ScreenSurface);
    SetVideoMode(GraphicsVideoMode);
    EXPECT_EQ(GetPixel(5, 5, ScreenSurface), 0);
    SetVideoMode(TextVideoMode);
    const pc::DisplayView view = pc::Display();
    // A cell is a character byte and an attribute byte, so the characters stand at even offsets;
    // 80 * 25 = 2000 cells.
    for (int cell = 0; cell < 2000; ++cell) ASSERT_EQ(view.Text[2 * cell], ' ');
    // The sixteen text colours through entries 0-5, 20, 7, 56-63.
    struct Expected { int entry; uint8_t r, g, b; } colours[] = {
        {0, 0, 0, 0}, {1, 0, 0, 42}, {2, 0, 42, 0}, {3, 0, 42, 42}, {4, 42, 0, 0}, {5, 42, 0, 42},
        {20, 42, 21, 0}, {7, 42, 42, 42}, {56, 21, 21, 21}, {57, 21, 21, 63}, {62, 63, 63, 21}, {63, 63, 63, 63}};
    for (const Expected& e : colours) {
      uint8_t r, g, b;
      GetColor(static_cast<uint8_t>(e.entry), r, g, b);
      EXPECT_EQ(r, e.r) << e.entry;
      EXPECT_EQ(g, e.g) << e.entry;
      EXPECT_EQ(b, e.b) << e.entry;
    }
  });
}

class CountingHost : public HeadlessHost {
 public:
  std::vector<uint64_t> Clocks;
  void ClockAdvanced(uint64_t now) override { Clocks.push_back(now); }
};

TEST(Retrace, EachWaitReturnsAtTheStartOfItsOwnFrame) {
  CountingHost host;
  pc::RunProgram([] {
    WaitRetrace();
    WaitRetrace();
    pc::Delay(30);
    WaitRetrace();
  }, host, {});
  ASSERT_EQ(host.Clocks.size(), 4u);
  EXPECT_EQ(host.Clocks[0], pc::DotsPerFrame);
  EXPECT_EQ(host.Clocks[1], 2 * pc::DotsPerFrame);
  // Delay leaves the clock between two retraces: 30 ms at about 14.27 ms a frame is 2.1 frames, so
  // it stands at 4.1.
  EXPECT_EQ(host.Clocks[2], 2 * pc::DotsPerFrame + 30 * pc::DotsPerMillisecond);
  // 30 ms is just over two frames: the next retrace is the fifth.
  EXPECT_EQ(host.Clocks[3], 5 * pc::DotsPerFrame);
  EXPECT_NEAR(static_cast<double>(pc::DotsPerSecond) / pc::DotsPerFrame, 70.086, 0.001);
}

}  // namespace
