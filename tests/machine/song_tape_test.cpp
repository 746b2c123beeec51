// The song's tape as a seeking host keeps it: rendered ahead at once as far as the host's seeks
// reach and no further, then a little ahead of what is played; and what it gives back, read in
// pieces of any size, is the song sample for sample, on past the point where it starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "music/music_engine.h"
#include "music/sound_selection.h"
#include "pc/sound_engine.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

constexpr uint64_t PieceFrames = 4096;
constexpr uint64_t LeadSeconds = 10;  // how far the tape keeps ahead of the place played

uint64_t WholePieces(uint64_t frames) { return (frames + PieceFrames - 1) / PieceFrames * PieceFrames; }

// The song loaded on the card the environment names and started: its output's format.
pc::SoundFormat StartSong() {
  ResetMusicState();
  LoadCardAndSong();
  pc::SoundFormat format{};
  bool interpolates;
  pc::CurrentCard(format, interpolates);
  StartMusic();
  return format;
}

struct Folder {
  ScratchFolder Scratch;
  std::string Path = Scratch.Path();
  Folder() { std::filesystem::copy_file(BuiltExe(), Path + "/ROVURUVA.EXE"); }
  pc::MachineSettings Settings(bool tape, uint64_t reach = 0) const {
    pc::MachineSettings s;
    s.Directory = Path;
    s.SongTape = tape;
    s.SongTapeReach = reach;
    return s;
  }
};

TEST(SongTape, RenderedAtOnceAsFarAsASeekReachesThenALittleAheadOfThePlace) {
  CardEnvironment environment("0,1,1,11,5", nullptr);
  Folder folder;
  struct Case {
    const char* name;
    uint64_t reachAfterLoad;  // dots on the machine's clock
    bool tapeKept;            // the tape of the case before kept (else thrown away first)
  };
  const Case cases[] = {
      {"a reach at the load: nothing before it is played", 0, false},
      {"a reach one frame after the load: one piece", pc::DotsPerSecond / 44100 + 1, false},
      {"a reach a second on", pc::DotsPerSecond, false},
      {"a reach past the song's own end, where it starts again", 90 * pc::DotsPerSecond, false},
      {"a second's reach, the tape kept: as it was", pc::DotsPerSecond, true},
      {"a further reach, the tape kept: rendered on to it", 100 * pc::DotsPerSecond, true},
  };
  uint64_t kept = 0;  // the frames on the tape after the case before
  for (const Case& c : cases) {
    // A run without a tape throws the one kept away; the machine's clock where the song is
    // loaded, the same on every run.
    uint64_t loadedAt = 0;
    RunOnMachine(
        [&] {
          ResetMusicState();
          loadedAt = pc::Now();
          if (!c.tapeKept) LoadCardAndSong();
          pc::ShutDownSound();
        },
        folder.Settings(false));
    const uint64_t reach = loadedAt + c.reachAfterLoad;
    pc::SoundFormat format{};
    pc::SongTapeExtent loaded, played;
    RunOnMachine(
        [&] {
          ResetMusicState();
          ASSERT_EQ(pc::Now(), loadedAt);
          LoadCardAndSong();
          bool interpolates;
          pc::CurrentCard(format, interpolates);
          loaded = pc::SettledSongTape();
          // Two seconds played: the tape then reaches ten seconds past them (or stays where it was).
          StartMusic();
          std::vector<uint8_t> buffer(format.Rate * format.FrameBytes());
          for (int second = 0; second < 2; ++second) pc::PullSound(buffer.data(), format.Rate);
          played = pc::SettledSongTape();
          pc::ShutDownSound();
        },
        folder.Settings(true, reach));
    ASSERT_EQ(format.FrameBytes(), 4u) << c.name;
    const uint64_t reachFrames = c.reachAfterLoad * format.Rate / pc::DotsPerSecond;
    const uint64_t before = c.tapeKept ? kept : 0;
    EXPECT_EQ(loaded.Frames, std::max(before, WholePieces(reachFrames))) << c.name;
    EXPECT_EQ(played.Frames, std::max(loaded.Frames, WholePieces((2 + LeadSeconds) * format.Rate))) << c.name;
    kept = played.Frames;
    // The song's own length: 18 orders of 64 rows at 3 ticks a row, 50 ticks a second.
    EXPECT_EQ(played.SongFrames, 69120u * format.Rate / 1000) << c.name;
    // Coded in well under the bytes its samples take, less still past the song's first pass.
    EXPECT_LT(played.CodedBytes, played.Frames * format.FrameBytes() * 65 / 100) << c.name;
    if (played.Frames > played.SongFrames) {
      EXPECT_LT(played.CodedBytes, played.Frames * format.FrameBytes() * 50 / 100) << c.name;
    }
  }
}

// The song played from the tape in pulls of odd sizes against the player's own output in the
// tape's fixed pieces (as a run without a tape renders what it pulls): the same samples, past
// the song's restart, where the tape holds each piece against the pass before.
TEST(SongTape, ReadBackInAnyPiecesItIsTheSongPastItsRestart) {
  for (const char* ultrasnd : {"0,1,1,11,5", static_cast<const char*>(nullptr)}) {
    CardEnvironment environment(ultrasnd, ultrasnd ? nullptr : "A220");
    Folder folder;
    std::vector<uint8_t> heard[2];
    pc::SoundFormat format{};
    for (int taped = 0; taped < 2; ++taped) {
      RunOnMachine(
          [&] {
            format = StartSong();
            const uint64_t frames = WholePieces(75 * format.Rate);  // the song lasts 69.12 s
            std::vector<uint8_t>& sound = heard[taped];
            sound.resize(frames * format.FrameBytes());
            const uint64_t pull = taped ? 1000 : PieceFrames;
            for (uint64_t at = 0; at < frames; at += pull)
              pc::PullSound(sound.data() + at * format.FrameBytes(), std::min(pull, frames - at));
            pc::ShutDownSound();
          },
          folder.Settings(taped == 1, taped ? 80 * pc::DotsPerSecond : 0));
    }
    const char* name = ultrasnd ? "Ultrasound" : "Sound Blaster";
    ASSERT_EQ(heard[0].size(), heard[1].size()) << name;
    const size_t restart = 69120u * format.Rate / 1000 * format.FrameBytes();
    const auto pass = static_cast<long>(restart);
    EXPECT_TRUE(std::equal(heard[0].begin(), heard[0].begin() + pass, heard[1].begin())) << name << ": the first pass";
    EXPECT_TRUE(std::equal(heard[0].begin() + pass, heard[0].end(), heard[1].begin() + pass)) << name << ": after the restart";
  }
}

// A seek at once on a new tape: the skip waits while the tape is rendered and coded up to the
// place, then what is played from there is what the straight run played there, sample for
// sample, whether the place is near the start, at a piece's border or past the song's restart.
TEST(SongTape, SkippedAtOnceOnANewTapeItPlaysWhatTheStraightRunPlayed) {
  CardEnvironment environment("0,1,1,11,5", nullptr);
  Folder folder;
  constexpr uint64_t Heard = 3000;  // frames played after the skip
  struct Case {
    const char* name;
    uint64_t skip;  // frames
  };
  const Case cases[] = {
      {"one frame", 1},
      {"to the border of the ninth piece", 9 * PieceFrames},
      {"one frame past it", 9 * PieceFrames + 1},
      {"a frame short of a later border", 40 * PieceFrames - 1},
      {"past the song's restart", 100 * 44100 + 17},
  };
  // The straight run without a tape, rendered in the tape's pieces.
  std::vector<uint8_t> straight;
  pc::SoundFormat format{};
  RunOnMachine(
      [&] {
        format = StartSong();
        const uint64_t frames = WholePieces(cases[std::size(cases) - 1].skip + Heard);
        straight.resize(frames * format.FrameBytes());
        for (uint64_t at = 0; at < frames; at += PieceFrames)
          pc::PullSound(straight.data() + at * format.FrameBytes(), PieceFrames);
        pc::ShutDownSound();
      },
      folder.Settings(false));
  ASSERT_EQ(format.FrameBytes(), 4u);
  ASSERT_EQ(format.Rate, 44100u);
  for (const Case& c : cases) {
    std::vector<uint8_t> heard(Heard * format.FrameBytes());
    pc::SongTapeExtent settled;
    // A run without a tape first throws the kept one away: the next begins a new one.
    RunOnMachine(
        [] {
          ResetMusicState();
          LoadCardAndSong();
          pc::ShutDownSound();
        },
        folder.Settings(false));
    RunOnMachine(
        [&] {
          ResetMusicState();
          LoadCardAndSong();
          StartMusic();
          pc::SkipSound(c.skip);
          pc::PullSound(heard.data(), Heard);
          settled = pc::SettledSongTape();
          pc::ShutDownSound();
        },
        folder.Settings(true, 0));
    EXPECT_GT(settled.Frames, c.skip + Heard) << c.name;
    const auto from = static_cast<long>(c.skip * format.FrameBytes());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), straight.begin() + from)) << c.name;
  }
}

}  // namespace
