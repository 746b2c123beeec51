// The reference record: every scripted run replayed and held against its stored record,
// frame by machine frame (picture, DAC, cursor and blink, sound, events). On a difference the
// test names the first differing frame and what differs, and leaves that frame, the one
// before and the last that differs in its stage as PNG shots in the build tree.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "tests/record/frame_record.h"
#include "tests/record/reference_runs.h"

// gtest names a run by its name, not its bytes.
void PrintTo(const RunSetup& setup, std::ostream* out) { *out << setup.Name; }

namespace {

class ReferenceRecord : public ::testing::TestWithParam<RunSetup> {};

TEST_P(ReferenceRecord, ReplaysFrameForFrame) {
  const RunSetup& setup = GetParam();
  const std::string path = ReferenceRecordPath(ROVURUVA_SOURCE_DIR, setup.Name);
  RunRecord expected;
  std::string reason;
  ASSERT_TRUE(ReadReferenceRecord(ROVURUVA_SOURCE_DIR, setup.Name, expected, reason))
      << path << ": " << reason << " (make it with: ninja -C build update-reference-record)";
  const RunRecord actual = RecordRun(setup, ROVURUVA_RUN_DIR);
  int64_t frame = -1;
  const std::string difference = FirstDifference(expected, actual, frame);
  if (difference.empty()) return;
  std::string shots;
  if (frame >= 0) {
    const std::string folder = std::string(ROVURUVA_BUILD_DIR) + "/reference-record-mismatch/" + setup.Name;
    for (const std::string& shot :
         ShootFrames(setup, ROVURUVA_RUN_DIR, FramesToShoot(expected, actual, frame), folder, reason))
      shots += "\n  " + shot;
    if (shots.empty()) shots = "\n  (no shot: " + reason + ")";
  }
  ADD_FAILURE() << "run " << setup.Name << " (" << setup.Purpose << ") no longer matches " << path << ":\n  "
                << difference << (frame >= 0 ? "\nas run now: the frame before, that frame, and the last that differs in its stage:" : "") << shots
                << "\nIf the change is meant, see docs/reference-record.md.";
}

INSTANTIATE_TEST_SUITE_P(Runs, ReferenceRecord, ::testing::ValuesIn(ReferenceRuns()),
                         [](const ::testing::TestParamInfo<RunSetup>& info) { return info.param.Name; });

// The guard itself: the stored form gives back every frame, and a change to any one thing a
// frame holds is reported at that frame, by name.
class RecordGuard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = new RunRecord(RecordRun(ReferenceRunNamed("esc_in_bounce"), ROVURUVA_RUN_DIR)); }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  static RunRecord* run_;
};
RunRecord* RecordGuard::run_ = nullptr;

TEST_F(RecordGuard, TheStoredFormGivesBackEveryFrame) {
  ASSERT_GT(run_->Frames.size(), 300u);
  RunRecord back;
  std::string reason;
  ASSERT_TRUE(ParseRecord(FormatRecord(*run_), back, reason)) << reason;
  int64_t frame = -1;
  EXPECT_EQ(FirstDifference(*run_, back, frame), "");
  EXPECT_EQ(back.Frames.size(), run_->Frames.size());
  // Still frames fold: fewer frame lines than frames (the notice holds still for the first
  // seven frames before it fades).
  std::istringstream lines(FormatRecord(*run_));
  size_t frameLines = 0;
  for (std::string line; std::getline(lines, line);) frameLines += !line.empty() && std::isdigit(line[0]);
  EXPECT_LE(frameLines, run_->Frames.size() - 6);
}

TEST_F(RecordGuard, AnyChangeIsReportedAtItsFrameByName) {
  // A frame in the graphics mode with sound, and one of the text fade at the end.
  size_t graphics = 0, text = 0;
  for (size_t n = 0; n < run_->Frames.size(); ++n) {
    const FrameDigest& f = run_->Frames[n];
    if (!graphics && f.Mode == 0x13 && !f.Silent && n > 200) graphics = n;
    if (f.Mode == 0x03 && n > 200) text = n;
  }
  ASSERT_GT(graphics, 0u);
  ASSERT_GT(text, 0u);
  struct Case {
    const char* name;
    size_t frame;
    std::function<void(FrameDigest&)> change;
    const char* said;
  } const cases[] = {
      {"picture", graphics, [](FrameDigest& f) { f.Picture ^= 1; }, "the picture"},
      {"DAC", graphics, [](FrameDigest& f) { f.Dac ^= 0x80000000u; }, "the DAC"},
      {"sound", graphics, [](FrameDigest& f) { f.Sound += 1; }, "the sound"},
      {"sound turned silent", graphics, [](FrameDigest& f) { f.Silent = true; }, "the sound"},
      {"event added", graphics, [](FrameDigest& f) { f.Events.push_back("Extra@1"); }, "the events"},
      {"mode", graphics, [](FrameDigest& f) { f.Mode = 0x03; }, "the mode"},
      {"cursor", text, [](FrameDigest& f) { f.CursorRow += 1; }, "the cursor"},
      {"blink", text, [](FrameDigest& f) { f.BlinkOn = !f.BlinkOn; }, "the blink phase"},
  };
  for (const Case& c : cases) {
    RunRecord changed = *run_;
    c.change(changed.Frames[c.frame]);
    // Through the stored form, as the test reads it.
    RunRecord stored;
    std::string reason;
    ASSERT_TRUE(ParseRecord(FormatRecord(changed), stored, reason)) << c.name << ": " << reason;
    int64_t frame = -1;
    const std::string said = FirstDifference(stored, *run_, frame);
    EXPECT_EQ(frame, static_cast<int64_t>(c.frame)) << c.name << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
  }
  // A run that ends sooner, and one whose setup differs.
  RunRecord shorter = *run_;
  shorter.Frames.pop_back();
  int64_t frame = -1;
  EXPECT_NE(FirstDifference(*run_, shorter, frame).find("lasts"), std::string::npos);
  EXPECT_EQ(frame, static_cast<int64_t>(shorter.Frames.size()));
  RunRecord other = *run_;
  other.Setup += "!";
  EXPECT_NE(FirstDifference(*run_, other, frame).find("setup"), std::string::npos);
}

TEST(RecordFile, ADamagedRecordIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* said;
  } const cases[] = {
      {"frames 1\n0 13 p=0000000g d=00000000 s=-\n", "line 2"},
      {"frames 2\n0 13 p=00000000 d=00000000 s=-\n", "declares 2 frames and holds 1"},
      {"frames 2\n1 13 p=00000000 d=00000000 s=-\n", "out of order"},
      {"  Exit@0 code=0\nframes 0\n", "an event before any frame"},
      {"frames 1\n0 13 p=00000000 s=-\n", "not a frame line"},
  };
  for (const Case& c : cases) {
    RunRecord record;
    std::string reason;
    EXPECT_FALSE(ParseRecord(c.text, record, reason)) << c.text;
    EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
  }
}

}  // namespace
