// The capture's recorder: frames due by the machine's clock, and the file in the card's format.
#include <gtest/gtest.h>

#include "host/common/files/output_file.h"
#include "host/headless/wav_recorder.h"
#include "tests/music_fixtures.h"

namespace {

// Checks WavRecorder by driving it with hand-picked clock values, measured in dots, and comparing
// frame counts and file bytes with FramesDue or plain arithmetic. No sound card runs here; only
// the clock decides how many frames exist. A recorder that writes is given an opened OutputFile,
// then started, stopped and finished, and the file is committed before its bytes are read back.
// Finish is where a failed write is reported.
TEST(WavRecorder, FramesFollowTheMachineClockRoundedToTheNearest) {
  struct Case {
    uint32_t rate;
    uint64_t dots;
    uint64_t frames;
  } const cases[] = {
      {44100, 0, 0},
      {44100, pc::DotsPerSecond, 44100},
      {21739, pc::DotsPerSecond, 21739},
      {44100, pc::DotsPerFrame, 629},        // 629.22
      {21739, pc::DotsPerFrame, 310},        // 310.17
      {21739, 3 * pc::DotsPerFrame, 931},    // 930.52: not 3 x 310
      {44100, 69 * pc::DotsPerSecond + pc::DotsPerSecond / 10, 3047310},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramesDue(c.dots, c.rate), c.frames) << c.rate << " Hz at " << c.dots;
    WavRecorder recorder;
    // Starting at 1000 instead of 0 shows that frames are counted from the start, not from the
    // clock's own zero.
    recorder.Start(pc::SoundFormat{c.rate, 1, 8}, 1000);
    // Advancing in uneven steps lands on the same count as one step.
    recorder.Advance(1000 + c.dots / 3);
    // The clock has not moved since the last call, so this must add nothing. Adding up rounded
    // steps would also go wrong: three screen frames at 21739 Hz would give 310 + 310 + 310 = 930,
    // not 931.
    recorder.Advance(1000 + c.dots / 3);
    recorder.Stop(1000 + c.dots);
    EXPECT_EQ(recorder.Frames(), c.frames) << c.rate << " Hz at " << c.dots;
  }
}

TEST(WavRecorder, TheFileIsInTheCardsOwnFormat) {
  struct Case {
    pc::SoundFormat format;
    // Bytes in one frame over all channels: 2 channels x 16 bits / 8 = 4.
    uint16_t blockAlign;
  } const cases[] = {{{44100, 2, 16}, 4}, {{21739, 1, 8}, 1}};
  for (const Case& c : cases) {
    const music_fixtures::ScratchFolder scratch;
    const std::string path = scratch.Path() + "/out.wav";
    std::string reason;
    OutputFile file;
    ASSERT_TRUE(file.Open(path, reason)) << reason;
    WavRecorder recorder;
    // With false the file holds the music alone, so the 0 given to Finish below adds no silence.
    recorder.StreamTo(&file, false);
    recorder.Start(c.format, 0);
    recorder.Stop(pc::DotsPerSecond / 10);
    ASSERT_TRUE(recorder.Finish(0, reason)) << reason;
    ASSERT_TRUE(file.Commit(reason)) << reason;
    const std::vector<uint8_t> wav = music_fixtures::ReadBytes(path);
    // A tenth of a second at 44100 Hz is 4410 frames of 4 bytes, so 17640 bytes follow the 44-byte
    // header.
    ASSERT_EQ(wav.size(), 44u + recorder.Frames() * c.blockAlign);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(music_fixtures::Word(wav, 22), c.format.Channels);
    EXPECT_EQ(music_fixtures::Dword(wav, 24), c.format.Rate);
    EXPECT_EQ(music_fixtures::Word(wav, 32), c.blockAlign);
    EXPECT_EQ(music_fixtures::Word(wav, 34), c.format.BitsPerSample);
    EXPECT_EQ(music_fixtures::Dword(wav, 40), recorder.Frames() * c.blockAlign);
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    EXPECT_EQ(music_fixtures::Dword(wav, 4), 36 + recorder.Frames() * c.blockAlign);
  }
}

TEST(WavRecorder, TheRunsTrackIsSilentAroundTheMusicAndAsLongAsTheRun) {
  struct Case {
    bool Started;
    pc::SoundFormat Format;
    uint64_t StartDots, StopDots, EndDots;
  } const cases[] = {
      {true, {44100, 2, 16}, 64 * pc::DotsPerFrame, 541 * pc::DotsPerFrame, 626 * pc::DotsPerFrame},
      {true, {21739, 1, 8}, 64 * pc::DotsPerFrame, 541 * pc::DotsPerFrame, 626 * pc::DotsPerFrame},
      {false, {44100, 2, 16}, 0, 0, pc::DotsPerSecond / 2},  // silent run: a silent track
  };
  for (const Case& c : cases) {
    const music_fixtures::ScratchFolder scratch;
    const std::string path = scratch.Path() + "/run.wav";
    std::string reason;
    OutputFile file;
    ASSERT_TRUE(file.Open(path, reason)) << reason;
    WavRecorder recorder;
    recorder.StreamTo(&file, true);
    // A run that never starts the sound still gets a track, and its format must be the 44100 Hz,
    // 16-bit stereo of the third case.
    if (c.Started) {
      recorder.Start(c.Format, c.StartDots);
      recorder.Stop(c.StopDots);
    }
    ASSERT_TRUE(recorder.Finish(c.EndDots, reason)) << reason;
    ASSERT_TRUE(file.Commit(reason)) << reason;
    const std::vector<uint8_t> wav = music_fixtures::ReadBytes(path);
    const uint16_t block = static_cast<uint16_t>(c.Format.Channels * c.Format.BitsPerSample / 8);
    // WAV keeps 8-bit samples unsigned, with the midpoint at 0x80, and 16-bit samples signed
    // around zero.
    const uint8_t silence = c.Format.BitsPerSample == 8 ? 0x80 : 0;
    // The length is rounded once from the end of the run. Lead-in and music are rounded
    // separately, so the closing silence takes up the odd frame.
    const uint64_t frames = FramesDue(c.EndDots, c.Format.Rate);
    ASSERT_EQ(wav.size(), 44u + frames * block) << c.Format.Rate;
    EXPECT_EQ(music_fixtures::Dword(wav, 24), c.Format.Rate);
    EXPECT_EQ(music_fixtures::Dword(wav, 40), frames * block);
    const size_t before = FramesDue(c.StartDots, c.Format.Rate) * block;
    const size_t music = recorder.Frames() * block;
    EXPECT_EQ(recorder.Frames(), c.Started ? FramesDue(c.StopDots - c.StartDots, c.Format.Rate) : 0);
    for (size_t i = 0; i < before; ++i) ASSERT_EQ(wav[44 + i], silence) << "before the music, at " << i;
    // The music's own bytes are not compared. In the silent case before and music are both 0, so
    // this loop covers all 88200 data bytes.
    for (size_t i = 44 + before + music; i < wav.size(); ++i) ASSERT_EQ(wav[i], silence) << "after, at " << i;
  }
}

// A file that cannot take the sound (a full disk) ends the run with a line that names it.
TEST(WavRecorder, AFailedWriteNamesTheFile) {
  std::string reason;
  OutputFile file;
  // Linux opens this device normally and fails writes to it with ENOSPC, so the error comes from
  // writing, not opening.
  ASSERT_TRUE(file.Open("/dev/full", reason)) << reason;
  WavRecorder recorder;
  recorder.StreamTo(&file, false);
  recorder.Start(pc::SoundFormat{44100, 2, 16}, 0);
  recorder.Stop(pc::DotsPerSecond);  // 176 kB: more than any buffer holds
  EXPECT_FALSE(recorder.Finish(0, reason));
  EXPECT_NE(reason.find("/dev/full"), std::string::npos) << reason;
  // The system's own words for the error must reach the reason, beside the path.
  EXPECT_NE(reason.find("No space left"), std::string::npos) << reason;
}

}  // namespace
