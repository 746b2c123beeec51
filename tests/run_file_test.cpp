// Saved runs as text: what a session kept comes back from its file as it was, and a file that
// is not one, of another version or damaged is refused with one line that says where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/files/run_file.h"

namespace {

// Carries runs through text and back: a ReplaySession is played, its log becomes a RunRecord,
// WriteRunFile turns that into text and ReadRunFile restores it, and then hand-written texts, good
// and bad, go straight to ReadRunFile. A read answers in three ways, with its bool, the record it
// fills and the reason for a refusal. SameKeys holds two logs equal only if they match entry by
// entry in the same order, so swapped keys within one retrace count as a difference.
bool SameKeys(const std::vector<LoggedKey>& a, const std::vector<LoggedKey>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Retrace != b[i].Retrace || a[i].Code != b[i].Code) return false;
  return true;
}

TEST(RunFile, ASessionsRunComesBackAsItWas) {
  // The seed is above 2147483647, so it survives the trip only if it is handled as unsigned 32
  // bits throughout.
  ReplaySession session(3735928559u);
  session.BeginRun();
  for (uint32_t retrace = 1; retrace <= 1300; ++retrace) {
    // Pressed while the run stood after retrace N - 1: logged at N, where they arrive.
    if (retrace == 400) session.Press(0x39);  // space, and its release
    // A release is the make code with bit 7 set: 0x39 + 0x80 = 0xB9.
    if (retrace == 404) session.Press(0xB9);
    if (retrace == 1200) {
      session.Press(0x01);
      session.Press(0x81);  // both in one retrace, in their order
    }
    // Has to follow the presses of the same pass: the space then falls between the returns of
    // retraces 399 and 400 and is logged at 400.
    session.RetraceReturned(retrace);
  }
  ASSERT_EQ(session.Log().size(), 4u);
  const RunRecord record = RecordOfSession(session, CardChoice::Ultrasound);
  const std::string text = WriteRunFile(record);
  // Pins the exact format: seed and retraces in decimal, codes as two upper-case hex digits, one
  // key to a line.
  EXPECT_EQ(text,
            "rovuruva-run 1\nseed 3735928559\ncard gus\n"
            "key 400 39\nkey 404 B9\nkey 1200 01\nkey 1200 81\n");
  RunRecord back;
  std::string reason;
  ASSERT_TRUE(ReadRunFile(text, back, reason)) << reason;
  EXPECT_EQ(back.Seed, session.Seed());
  EXPECT_EQ(back.Card, CardChoice::Ultrasound);
  EXPECT_TRUE(SameKeys(back.Keys, session.Log()));
  // Every card and none, and a run without keys.
  for (CardChoice card : {CardChoice::Blaster, CardChoice::None}) {
    RunRecord plain{0, card, {}};
    ASSERT_TRUE(ReadRunFile(WriteRunFile(plain), back, reason)) << reason;
    EXPECT_EQ(back.Card, card);
    // `back` still held the four keys of the first read, so a read must replace the old list and
    // not add to it.
    EXPECT_TRUE(back.Keys.empty());
  }
}

TEST(RunFile, CommentsBlankLinesAndWindowsEndsOfLineAreRead) {
  RunRecord record;
  std::string reason;
  ASSERT_TRUE(ReadRunFile("rovuruva-run 1\r\n# saved by hand\r\n\r\nseed 0\r\ncard sb\r\nkey 0 01\r\n", record, reason))
      << reason;
  EXPECT_EQ(record.Seed, 0u);
  EXPECT_EQ(record.Card, CardChoice::Blaster);
  ASSERT_EQ(record.Keys.size(), 1u);
  EXPECT_EQ(record.Keys[0].Code, 0x01);
}

TEST(RunFile, WhatIsNotARunFileIsRefusedSayingWhere) {
  // Said is only a part of the expected reason. The seed 4294967296 is 2^32, one more than 32 bits
  // can hold.
  const struct {
    const char* Text;
    const char* Said;
  } cases[] = {
      {"", "an empty file"},
      {"\x89PNG\r\n\x1a\n", "not a run file"},
      {"ROVURUVA-RUN 1\nseed 1\ncard gus\n", "not a run file"},
      {"rovuruva-run 2\nseed 1\ncard gus\n", "line 1: a run file of version 2, and this program reads version 1"},
      {"rovuruva-run one\n", "line 1: the version is not a number"},
      {"rovuruva-run 1\ncard gus\n", "no seed line"},
      {"rovuruva-run 1\nseed 1\n", "no card line"},
      {"rovuruva-run 1\nseed 1\nseed 2\ncard gus\n", "line 3: a second seed"},
      {"rovuruva-run 1\nseed 4294967296\ncard gus\n", "line 2: the seed is a number"},
      {"rovuruva-run 1\nseed -1\ncard gus\n", "line 2: the seed is a number"},
      {"rovuruva-run 1\nseed 1\ncard adlib\n", "line 3: the card is gus, sb or none"},
      {"rovuruva-run 1\nseed 1\ncard gus\ncard sb\n", "line 4: a second card"},
      {"rovuruva-run 1\nkey 5 01\nseed 1\ncard gus\n", "line 2: a key before the seed and the card"},
      {"rovuruva-run 1\nseed 1\ncard gus\nkey 5 1\n", "line 4: a key is \"key RETRACE XX\""},
      {"rovuruva-run 1\nseed 1\ncard gus\nkey 5 0G\n", "line 4: a key is"},
      {"rovuruva-run 1\nseed 1\ncard gus\nkey 5\n", "line 4: a key is"},
      {"rovuruva-run 1\nseed 1\ncard gus\nkey 9 01\nkey 8 81\n", "line 5: the key at retrace 8 comes after one at 9"},
      {"rovuruva-run 1\nseed 1\ncard gus\nkey  9 01\n", "line 4: words are parted by single spaces"},
      {"rovuruva-run 1\nseed 1\ncard gus\npause 9\n", "line 4: unknown entry \"pause\""},
  };
  for (const auto& c : cases) {
    RunRecord record;
    // No text above has the seed 77, so a reader that stored "seed 1" before failing on a later
    // line would be caught.
    record.Seed = 77;
    std::string reason;
    EXPECT_FALSE(ReadRunFile(c.Text, record, reason)) << c.Text;
    EXPECT_NE(reason.find(c.Said), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line: " << reason;
    EXPECT_EQ(record.Seed, 77u) << "a refused file changes nothing";
  }
}

}  // namespace
