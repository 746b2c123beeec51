// A whole run recorded as the capture tool records it: the music is there from StartMusic to
// StopMusicPlayback, in step with the retrace clock, and nothing is recorded in a silent run.
#include <gtest/gtest.h>

#include <cmath>

#include "control/startup.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

double Rms16(const std::vector<uint8_t>& bytes, size_t fromFrame, size_t toFrame) {
  double sum = 0;
  const size_t frames = bytes.size() / 4;
  toFrame = std::min(toFrame, frames);
  for (size_t f = fromFrame; f < toFrame; ++f)
    for (int ch = 0; ch < 2; ++ch) {
      const int16_t s = static_cast<int16_t>(bytes[4 * f + 2 * ch] | (bytes[4 * f + 2 * ch + 1] << 8));
      sum += static_cast<double>(s) * s;
    }
  return toFrame > fromFrame ? std::sqrt(sum / (2.0 * (toFrame - fromFrame))) : 0.0;
}

// The whole intro with Esc before the first retrace, its sound recorded.
RunResult RunRecordingSound(CaptureHost& host) {
  host.RecordSound = true;
  host.Keys.Add(ScriptedKey{0x01, 0});
  return RunWithHost(IntroMain, host);
}

TEST(MusicCapture, PlaysFromStartMusicToTheShutdownInStepWithTheClock) {
  CardEnvironment environment("240,3,3,5,5", nullptr);
  const ScratchFolder scratch;
  std::string reason;
  OutputFile file;
  ASSERT_TRUE(file.Open(scratch.Path() + "/music.wav", reason)) << reason;
  CaptureHost host;
  host.Sound.StreamTo(&file, false);
  const RunResult run = RunRecordingSound(host);
  ASSERT_EQ(run.ExitCode, 0);
  ASSERT_TRUE(host.Sound.Started());
  const int start = EventRetrace(run, "StartMusicPlayback");
  const int stop = EventRetrace(run, "StopMusicPlayback");
  ASSERT_EQ(start, 64);
  ASSERT_EQ(stop, 541);
  // Retraces 64 to 541, and the landing's waits: each of its first four 30 ms waits and its
  // retrace take three frames of the clock, the last double wait five, so its five retraces
  // span 17 frames, 12 more than they count.
  const double seconds = (stop - start + 12) * 359200.0 / 25175000.0;
  const double rate = host.Sound.Format().Rate;
  EXPECT_NEAR(static_cast<double>(host.Sound.Frames()), seconds * rate, rate / 70.0);
  ASSERT_TRUE(host.Sound.Finish(0, reason)) << reason;
  ASSERT_TRUE(file.Commit(reason)) << reason;
  const std::vector<uint8_t> wav = ReadBytes(scratch.Path() + "/music.wav");
  ASSERT_EQ(wav.size(), 44 + host.Sound.Frames() * 4);
  // Music all along: every tenth of a second has sound in it.
  const std::vector<uint8_t> samples(wav.begin() + 44, wav.end());
  const size_t tenth = static_cast<size_t>(rate / 10);
  for (size_t from = 0; from + tenth <= samples.size() / 4; from += tenth)
    EXPECT_GT(Rms16(samples, from, from + tenth), 30.0) << "silent at frame " << from;
}

TEST(MusicCapture, ASilentRunRecordsNothing) {
  CardEnvironment environment(nullptr, nullptr);
  CaptureHost host;
  const RunResult run = RunRecordingSound(host);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(host.Sound.Started());
  EXPECT_EQ(EventRetrace(run, "StartMusic"), -1);
  EXPECT_EQ(EventRetrace(run, "LocateResources"), 64);  // the file is read all the same
}

}  // namespace
