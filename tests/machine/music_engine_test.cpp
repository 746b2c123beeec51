// The engine interface: the driver loader's checks and failures, a module that does not
// load, and the output: silence until the song plays, the song itself, and its repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "music/music_engine.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "pc/sound_engine.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

struct Folder {
  ScratchFolder Scratch;
  pc::MachineSettings Settings() const {
    pc::MachineSettings s;
    s.Directory = Path;
    return s;
  }
  std::string Path = Scratch.Path();
};

std::vector<uint8_t> BuiltImage(uint16_t driverOffset, size_t bytes) {
  const std::vector<uint8_t> exe = ReadBytes(BuiltExe());
  const size_t base = (Word(exe, 4) - 1u) * 512u + Word(exe, 2);
  return std::vector<uint8_t>(exe.begin() + static_cast<long>(base + driverOffset),
                              exe.begin() + static_cast<long>(base + driverOffset + bytes));
}

// The image in DRIVERS.BIN loaded as the intro loads its driver, with every card setting
// left for the driver to find.
uint16_t LoadFolderDriver() {
  uint16_t port = 0xFFFF;
  uint8_t irq = 0xFF, dma = 0xFF;
  return LoadDriverImage("DRIVERS.BIN", 0, 45, 4096, port, irq, dma);
}

uint16_t LoadFrom(const Folder& folder, const char* name, uint32_t offset) {
  uint16_t status = 0xFFFF;
  RunOnMachine(
      [&] {
        ResetMusicState();
        uint16_t port = 0xFFFF;
        uint8_t irq = 0xFF, dma = 0xFF;
        status = LoadDriverImage(name, offset, 45, 4096, port, irq, dma);
        FreeSoundDriver();
      },
      folder.Settings());
  return status;
}

TEST(LoadDriverImage, OnlyTheComparedSignatureBytesMatter) {
  struct Case {
    int byte;  // -1: the image as built
    uint16_t status;
  } const cases[] = {
      {-1, 0}, {44, 10}, {50, 10}, {57, 10}, {65, 10}, {85, 10},
      {58, 0}, {64, 0},  // between the two stretches: not compared
      {43, 0}, {86, 0},
  };
  for (const Case& c : cases) {
    Folder folder;
    std::vector<uint8_t> image = BuiltImage(BlasterDriverOffset, 10430);
    if (c.byte >= 0) image[static_cast<size_t>(c.byte)] ^= 0x20;
    // Some bytes in front, as in the executable, so the offset is really used.
    std::vector<uint8_t> file(100 + image.size(), 0xEE);
    std::copy(image.begin(), image.end(), file.begin() + 100);
    WriteBytes(folder.Path + "/DRIVERS.BIN", file);
    EXPECT_EQ(LoadFrom(folder, "DRIVERS.BIN", 100), c.status) << "byte " << c.byte;
  }
}

TEST(LoadDriverImage, AFailingDosCallReturnsItsError) {
  Folder folder;
  std::vector<uint8_t> image = BuiltImage(UltrasoundDriverOffset, 12278);
  WriteBytes(folder.Path + "/DRIVERS.BIN", image);
  struct Case {
    const char* name;
    uint32_t offset;
    uint16_t status;
  } const cases[] = {
      {"DRIVERS.BIN", 0, 0},        // an image cut short by the end of the file still loads
      {"MISSING.BIN", 0, 2},        // file not found
      {"DRIVERS.BIN", 12200, 100},  // the size word lies past the end of the file
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadFrom(folder, c.name, c.offset), c.status) << c.name << " at " << c.offset;
}

TEST(LoadDriverImage, WithoutALoadedDriverTheEntriesAreNotCalled) {
  Folder folder;
  std::vector<uint8_t> image = BuiltImage(BlasterDriverOffset, 10430);
  image[44] = '?';
  WriteBytes(folder.Path + "/DRIVERS.BIN", image);
  uint16_t load = 0, output = 0;
  bool ready = true, running = true;
  RunOnMachine(
      [&] {
        ResetMusicState();
        load = LoadFolderDriver();
        output = StartSoundOutput(4, 0);
        StartMusicPlayback();
        pc::SoundFormat format;
        bool interpolates;
        ready = pc::CurrentCard(format, interpolates);
        running = pc::SoundOutputRunning();
        StopMusicPlayback();
        StopSoundOutput();
        UnloadMusicModule();
        FreeSoundDriver();
      },
      folder.Settings());
  EXPECT_EQ(load, DriverSignatureMismatch);
  EXPECT_NE(output, 0);
  EXPECT_FALSE(ready);
  EXPECT_FALSE(running);
}

// Found by fuzzing: an image whose table reached entry 0 but not entry 1 set the card up and
// left it running after FreeSoundDriver. Every entry the engine calls must be reachable.
TEST(LoadDriverImage, AnEntryTableThatMissesAnEntryWeCallIsRefusedAndLeavesNoCard) {
  struct Case {
    const char* name;
    size_t at;  // byte of the image to change
    std::vector<uint8_t> bytes;
  } const cases[] = {
      {"only entry 0 listed", 147, {0}},
      {"the table ends before entry 66", 147, {65}},
      {"entry 1 points past the image", 168 + 4 * 1, {0xFF, 0xFF}},
      {"entry 66 points past the image", 168 + 4 * 66, {0x00, 0xF0}},
  };
  for (const Case& c : cases) {
    Folder folder;
    std::vector<uint8_t> image = BuiltImage(UltrasoundDriverOffset, 12278);
    std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + static_cast<long>(c.at));
    WriteBytes(folder.Path + "/DRIVERS.BIN", image);
    uint16_t status = 0;
    bool readyAfterLoad = true, readyAfterFree = true;
    RunOnMachine(
        [&] {
          ResetMusicState();
          status = LoadFolderDriver();
          pc::SoundFormat format;
          bool interpolates;
          readyAfterLoad = pc::CurrentCard(format, interpolates);
          FreeSoundDriver();
          readyAfterFree = pc::CurrentCard(format, interpolates);
        },
        folder.Settings());
    EXPECT_EQ(status, DriverEntriesUnreachable) << c.name;
    EXPECT_FALSE(readyAfterLoad) << c.name;
    EXPECT_FALSE(readyAfterFree) << c.name;
  }
}

TEST(ReadMusicModule, AModuleThatDoesNotLoadGivesAStatus) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint16_t status;
  } const cases[] = {
      {"not a GDM", std::vector<uint8_t>(400, 0x41), NotAModule},
      {"too short", {'G', 'D', 'M', 0xFE}, NotAModule},
      {"a GDM signature over rubbish", [] {
         std::vector<uint8_t> b(400, 0x07);
         b[0] = 'G'; b[1] = 'D'; b[2] = 'M'; b[3] = 0xFE;
         return b;
       }(), 2},
      // The player takes a song cut inside its sample data and plays the rest as silence;
      // the card does not.
      {"the built song cut by one byte", [] {
         std::vector<uint8_t> b = ReadBytes(BuiltModule());
         b.pop_back();
         return b;
       }(), 4},
  };
  for (const Case& c : cases) {
    Folder folder;
    WriteBytes(folder.Path + "/DRIVERS.BIN", BuiltImage(UltrasoundDriverOffset, 12278));
    std::vector<uint8_t> module(50 + c.bytes.size(), 0);
    std::copy(c.bytes.begin(), c.bytes.end(), module.begin() + 50);
    WriteBytes(folder.Path + "/SONG.GDM", module);
    uint16_t status = 0xFFFF;
    RunOnMachine(
        [&] {
          ResetMusicState();
          LoadFolderDriver();
          uint16_t file = 0;
          pc::DosOpen("SONG.GDM", file);
          uint16_t ems = 0;
          uint8_t header[ModuleHeaderBytes];
          status = ReadMusicModule(file, 50, ems, header);
          pc::DosClose(file);
          FreeSoundDriver();
        },
        folder.Settings());
    EXPECT_EQ(status, c.status) << c.name;
  }
}

// Peak distance from the card's silence, over the frames pulled.
int Loudness(const std::vector<uint8_t>& sound, uint8_t bits) {
  int peak = 0;
  if (bits == 8) {
    for (uint8_t v : sound) peak = std::max(peak, std::abs(v - 128));
  } else {
    for (size_t i = 0; i + 1 < sound.size(); i += 2)
      peak = std::max(peak, std::abs(static_cast<int16_t>(sound[i] | sound[i + 1] << 8)) / 256);
  }
  return peak;
}

TEST(SoundOutput, SilentUntilTheSongPlaysThenTheSongThenSilentAgain) {
  for (const char* blaster : {static_cast<const char*>(nullptr), "A220"}) {
    CardEnvironment environment(blaster ? nullptr : "0,1,1,11,5", blaster);
    Folder folder;
    std::filesystem::copy_file(BuiltExe(), folder.Path + "/ROVURUVA.EXE");
    pc::SoundFormat format{};
    size_t beforeDriver = 1;
    std::vector<uint8_t> waiting, playing, stopped;
    RunOnMachine(
        [&] {
          ResetMusicState();
          std::vector<uint8_t> scratch(4096);
          beforeDriver = pc::PullSound(scratch.data(), 256);
          LoadCardAndSong();
          bool interpolates;
          pc::CurrentCard(format, interpolates);
          const size_t frameBytes = format.Channels * format.BitsPerSample / 8u;
          // Half a second each: the song's first beats have the drums in them.
          const size_t frames = format.Rate / 2;
          waiting.resize(frames * frameBytes);
          playing.resize(frames * frameBytes);
          stopped.resize(frames * frameBytes);
          StartSoundOutput(4, 0);
          pc::PullSound(waiting.data(), frames);
          StartMusicPlayback();
          pc::PullSound(playing.data(), frames);
          StopMusicPlayback();
          pc::PullSound(stopped.data(), frames);
          StopSoundOutput();
          UnloadMusicModule();
          FreeSoundDriver();
        },
        folder.Settings());
    const char* name = blaster ? "Sound Blaster" : "Ultrasound";
    EXPECT_EQ(beforeDriver, 0u) << name;
    EXPECT_EQ(Loudness(waiting, format.BitsPerSample), 0) << name;
    EXPECT_GT(Loudness(playing, format.BitsPerSample), 16) << name;
    EXPECT_EQ(Loudness(stopped, format.BitsPerSample), 0) << name;
  }
}

TEST(SoundOutput, TheSongStartsAgainFromItsFirstOrderWhenItEnds) {
  CardEnvironment environment(nullptr, "A220");
  Folder folder;
  std::filesystem::copy_file(BuiltExe(), folder.Path + "/ROVURUVA.EXE");
  int before = -1, after = -1;
  size_t pulled = 0;
  RunOnMachine(
      [&] {
        ResetMusicState();
        LoadCardAndSong();
        StartMusic();
        std::vector<uint8_t> chunk(21739);
        for (int second = 0; second < 68; ++second) pulled += pc::PullSound(chunk.data(), 21739);
        before = pc::MusicOrder();
        for (int second = 0; second < 3; ++second) pulled += pc::PullSound(chunk.data(), 21739);
        after = pc::MusicOrder();
        pc::ShutDownSound();
      },
      folder.Settings());
  EXPECT_EQ(pulled, 71u * 21739u);
  // 68 s is in the last order (from 65.28 s); 71 s is 1.88 s into the first one again.
  EXPECT_EQ(before, 17);
  EXPECT_EQ(after, 0);
}

// The song loaded again in the same process (the engine knows those bytes and makes no
// player to try them), and after the player's once-a-process tables were asked for ahead,
// plays as it did the first time; asking for the tables leaves no card nor module behind.
TEST(SoundOutput, TheSongPlaysTheSameLoadedAgainAndAfterThePlayerIsPrepared) {
  CardEnvironment environment("0,1,1,11,5", nullptr);
  Folder folder;
  std::filesystem::copy_file(BuiltExe(), folder.Path + "/ROVURUVA.EXE");
  std::vector<std::vector<uint8_t>> heard(3);
  pc::SoundFormat format{};
  bool cardAfterPreparing = true;
  int orderAfterPreparing = 0;
  RunOnMachine(
      [&] {
        for (size_t time = 0; time < heard.size(); ++time) {
          ResetMusicState();
          if (time == 2) {
            pc::PrepareMusicPlayer();
            bool interpolates;
            cardAfterPreparing = pc::CurrentCard(format, interpolates);
            orderAfterPreparing = pc::MusicOrder();
          }
          LoadCardAndSong();
          bool interpolates;
          pc::CurrentCard(format, interpolates);
          StartMusic();
          const size_t frames = format.Rate;  // a second: the drums and the first notes
          heard[time].resize(frames * format.Channels * format.BitsPerSample / 8u);
          pc::PullSound(heard[time].data(), frames);
          pc::ShutDownSound();
        }
      },
      folder.Settings());
  EXPECT_FALSE(cardAfterPreparing);
  EXPECT_EQ(orderAfterPreparing, -1);
  EXPECT_GT(Loudness(heard[0], format.BitsPerSample), 16);
  EXPECT_TRUE(heard[1] == heard[0]) << "loaded again";
  EXPECT_TRUE(heard[2] == heard[0]) << "after the player was prepared";
}

}  // namespace
