// Which card the environment chooses, and the whole music lifecycle on the built executable:
// driver, module, output and song, and the shutdown taking them back.
#include <gtest/gtest.h>

#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "pc/sound_engine.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

// Follows the music from the environment's strings to the samples pulled. ChooseCard is tried
// alone on pairs of values; the lifecycle tests then run the loading and playing calls inside the
// machine, on a scratch folder that holds the built executable or, in the last test, nothing. What
// those calls leave in globals is copied to locals within the lambda and checked after the run.
// The run's trace shows which driver image was loaded and what the module loader was told about
// expanded memory.
TEST(DetectSoundCard, TheEnvironmentChoosesTheDriver) {
  // An empty value counts the same as an absent one. The Ultrasound wins when both are set, and
  // any non-empty text is enough, even "1" or "x". With no card the offset is 0.
  struct Case {
    const char* ultrasnd;  // nullptr: absent
    const char* blaster;
    bool enabled;
    uint16_t driverOffset;
  } const cases[] = {
      {"0,1,1,11,5", nullptr, true, UltrasoundDriverOffset},
      {nullptr, "A220 I7 D1 T1", true, BlasterDriverOffset},
      {"0,1,1,11,5", "A220 I7 D1 T1", true, UltrasoundDriverOffset},
      {nullptr, nullptr, false, 0},
      {"", "", false, 0},
      {"", "A220", true, BlasterDriverOffset},
      {"1", "", true, UltrasoundDriverOffset},
      {nullptr, "x", true, BlasterDriverOffset},  // the value is the driver's business
  };
  for (const Case& c : cases) {
    CardEnvironment environment(c.ultrasnd, c.blaster);
    const CardChoice choice = ChooseCard();
    // A std::string cannot be built from a null pointer, so an absent value gets a word of its
    // own, which also tells it from an empty one in a failure message.
    const std::string name = std::string(c.ultrasnd ? c.ultrasnd : "(absent)") + " / " +
                             (c.blaster ? c.blaster : "(absent)");
    EXPECT_EQ(choice.Enabled, c.enabled) << name;
    EXPECT_EQ(choice.DriverOffset, c.driverOffset) << name;
  }
}

// A host that remembers what the engine told it about the output.
class ListeningHost : public CaptureHost {
 public:
  bool SoundOutputStarted(const pc::SoundFormat& format) override {
    ++starts;
    // A copy, so the format can still be checked after the run; the counters show that the output
    // was started and stopped exactly once.
    started = format;
    return true;
  }
  void SoundOutputStopped() override { ++stops; }
  int starts = 0, stops = 0;
  pc::SoundFormat started{};
};

TEST(MusicLifecycle, EachCardLoadsItsDriverAndPlaysTheModuleInItsFormat) {
  struct Case {
    const char* ultrasnd;
    const char* blaster;
    uint32_t rate;
    uint8_t channels, bits;
    bool interpolates;
  } const cases[] = {
      {"0,1,1,11,5", nullptr, 44100, 2, 16, true},
      {nullptr, "A220 I7 D1", 21739, 1, 8, false},
  };
  const std::vector<uint8_t> exe = ReadBytes(BuiltExe());
  ASSERT_GT(exe.size(), 6u);
  const size_t base = (Word(exe, 4) - 1u) * 512u + Word(exe, 2);
  for (const Case& c : cases) {
    CardEnvironment environment(c.ultrasnd, c.blaster);
    const ScratchFolder scratch;
    const std::string dir = scratch.Path();
    std::filesystem::copy_file(BuiltExe(), dir + "/ROVURUVA.EXE");
    pc::MachineSettings settings;
    settings.Directory = dir;
    ListeningHost host;
    pc::SoundFormat card{};
    // These start as the opposite of what is expected, so a value the lambda never set fails its
    // check.
    bool interpolates = !c.interpolates, ready = false, playing = false, runningAfter = true;
    uint16_t status = 0xFFFF, port = 0, irq = 0, dma = 0;
    std::vector<uint8_t> header;
    // Room for 4096 frames of the larger format: two channels of 16 bits make 4 bytes a frame. The
    // mono 8-bit card fills only the first 4096 bytes.
    std::vector<uint8_t> sound(4096 * 4);
    size_t pulled = 0;
    RunResult run = RunWithHost(
        [&] {
          ResetMusicState();
          LoadCardAndSong();
          status = MusicStatus;
          port = SoundPort;
          irq = SoundIrq;
          dma = SoundDma;
          // Copied while the module is still loaded, because the comparison with the file comes
          // after it has been unloaded.
          header.assign(ModuleHeader, ModuleHeader + ModuleHeaderBytes);
          StartMusic();
          ready = pc::CurrentCard(card, interpolates);
          playing = pc::MusicPlaying();
          // The count is in frames, not bytes, so 4096 is expected from both cards although their
          // frames differ in size.
          pulled = pc::PullSound(sound.data(), 4096);
          // Taken down from the user to the used: playback, then the output, then the module, and
          // the driver last.
          StopMusicPlayback();
          StopSoundOutput();
          UnloadMusicModule();
          FreeSoundDriver();
          // Either one still running makes this true, so both have to have stopped.
          runningAfter = pc::SoundOutputRunning() || pc::MusicPlaying();
        },
        host, settings);
    EXPECT_EQ(run.ExitCode, 0) << c.rate;
    EXPECT_EQ(status, 0) << c.rate;
    // The driver answered the "find it yourself" presets with its card's settings.
    EXPECT_NE(port, 0xFFFF) << c.rate;
    EXPECT_NE(irq, 0xFF) << c.rate;
    EXPECT_NE(dma, 0xFF) << c.rate;
    // The module is looked for behind both driver images, at ModuleOffset from the end of the load
    // image.
    EXPECT_TRUE(std::equal(header.begin(), header.end(),
                           exe.begin() + static_cast<long>(base + ModuleOffset)))
        << c.rate;
    // Without a current card the format fields below would say nothing, so the test ends here.
    ASSERT_TRUE(ready) << c.rate;
    EXPECT_EQ(card.Rate, c.rate);
    EXPECT_EQ(card.Channels, c.channels);
    EXPECT_EQ(card.BitsPerSample, c.bits);
    EXPECT_EQ(interpolates, c.interpolates) << c.rate;
    EXPECT_TRUE(playing) << c.rate;
    EXPECT_EQ(pulled, 4096u) << c.rate;
    EXPECT_EQ(host.starts, 1) << c.rate;
    EXPECT_EQ(host.started.Rate, c.rate);
    EXPECT_EQ(host.started.Channels, c.channels);
    EXPECT_EQ(host.started.BitsPerSample, c.bits);
    EXPECT_EQ(host.stops, 1) << c.rate;
    EXPECT_FALSE(runningAfter) << c.rate;
    // The driver was loaded from the chosen image.
    const int32_t expectedOffset = static_cast<int32_t>(base) +
                                   (c.ultrasnd ? UltrasoundDriverOffset : BlasterDriverOffset);
    // The traced offset counts from the start of the file, so the base is added to the driver's
    // own offset. A load from the other card's image would leave this false.
    bool traced = false;
    for (const pc::TraceEvent& event : run.Trace)
      if (event.Kind == "LoadDriverImage" && event.Field("offset") == expectedOffset) traced = true;
    EXPECT_TRUE(traced) << c.rate;
  }
}

TEST(MusicLifecycle, TheModuleLoaderHearsWhetherExpandedMemoryIsThere) {
  CardEnvironment environment(nullptr, "A220");
  for (bool manager : {false, true}) {
    const ScratchFolder scratch;
    const std::string dir = scratch.Path();
    std::filesystem::copy_file(BuiltExe(), dir + "/ROVURUVA.EXE");
    pc::MachineSettings settings;
    settings.Directory = dir;
    settings.ExpandedMemory = manager;
    // Starts as the wrong answer for this pass, so EmsPresent has to set it.
    bool present = !manager;
    RunResult run = RunOnMachine(
        [&] {
          ResetMusicState();
          present = EmsPresent();
          LoadCardAndSong();
        },
        settings);
    EXPECT_EQ(present, manager);
    bool seen = false;
    // The loader's event must carry 1 with a manager and 0 without, which shows that the answer
    // reached the load and not just EmsPresent's caller.
    for (const pc::TraceEvent& event : run.Trace)
      if (event.Kind == "ReadMusicModule" && event.Field("ems") == (manager ? 1 : 0)) seen = true;
    EXPECT_TRUE(seen) << "manager " << manager;
  }
}

TEST(MusicLifecycle, AMissingExecutableStopsTheModuleLoadWithError2) {
  const ScratchFolder scratch;
  // The folder stays empty: no executable is copied into it, so the load has no file to open.
  const std::string dir = scratch.Path();
  pc::MachineSettings settings;
  settings.Directory = dir;
  bool returned = false;
  RunResult run = RunOnMachine(
      [&] {
        ResetMusicState();
        // Called on its own, with no card chosen or driver loaded before it, so the exit code
        // comes from the module load.
        LoadMusicModule();
        returned = true;
      },
      settings);
  EXPECT_EQ(run.ExitCode, 2);
  // The error ends the run inside the load; it does not come back to the caller as a status.
  EXPECT_FALSE(returned);
}

}  // namespace
