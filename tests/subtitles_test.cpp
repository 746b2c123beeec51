// The pages as timed text: each cue is readable exactly while its page is, read off the frames
// a recording would show (the text colours in the DAC), and says what the page says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "control/startup.h"
#include "host/common/frame_clock.h"
#include "host/common/page_captions.h"
#include "host/common/subtitles.h"
#include "tests/machine_runner.h"

namespace {

constexpr int OutlineEntry = 19, FillEntry = 20;

// What a recording's frame shows of the page text: the mode and the outline and fill colours.
struct FrameLook {
  uint8_t Mode;
  uint8_t Text[6];
  bool operator==(const FrameLook& other) const {
    return Mode == other.Mode && std::equal(Text, Text + 6, other.Text);
  }
};

// A capture host that notes every frame the clock crosses, as the video recorder counts them.
class FrameWatcher : public CaptureHost {
 public:
  std::vector<FrameLook> Frames;

  void ClockAdvanced(uint64_t now) override {
    const uint64_t boundary = FrameOfDots(now);
    while (Frames.size() < boundary) Frames.push_back(Look());
    CaptureHost::ClockAdvanced(now);
  }
  void Close() { Frames.push_back(Look()); }  // the screen as the program left it

 private:
  static FrameLook Look() {
    const pc::DisplayView view = pc::Display();
    FrameLook look{view.Mode, {}};
    for (int c = 0; c < 3; ++c) {
      look.Text[c] = view.Dac[OutlineEntry][c];
      look.Text[3 + c] = view.Dac[FillEntry][c];
    }
    return look;
  }
};

struct SubtitledRun {
  RunResult Run;
  std::vector<FrameLook> Frames;
  std::vector<SubtitleCue> Cues;
};

SubtitledRun RunWithSubtitles(const std::string& keys) {
  FrameWatcher host;
  SubtitleTimeline timeline;
  host.Subtitles = &timeline;
  ScriptedKey key{};
  EXPECT_TRUE(ParseScriptedKey(keys, key)) << keys;
  host.Keys.Add(key);
  SubtitledRun result;
  result.Run = RunWithHost(IntroMain, host);
  host.Close();
  timeline.Finish(pc::Now(), pc::Display().Text);
  result.Frames = host.Frames;
  result.Cues = timeline.Cues();
  return result;
}

// The page's line as the intro's own table holds it, with the font's stand-ins written back.
std::string AsTheFontWritesIt(std::string caption) {
  const std::string smile = "\xE2\x98\xBA";
  for (size_t at; (at = caption.find(smile)) != std::string::npos;) caption.replace(at, smile.size(), ";");
  for (size_t at; (at = caption.find('"')) != std::string::npos;) caption.replace(at, 1, "``");
  for (size_t at; (at = caption.find('\'')) != std::string::npos;) caption.replace(at, 1, "`");
  return caption;
}

std::string PageAsTable(int page) {
  int first = 0;
  for (int p = 0; p < page - 1; ++p) first += PageTableValues[p].LineCount;
  std::string text;
  for (int i = 0; i < PageTableValues[page - 1].LineCount; ++i) {
    const uint8_t* line = PageLines[first + i];
    std::string row(reinterpret_cast<const char*>(line + 1), line[0]);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += (i ? "\n" : "") + row;
  }
  return text;
}

// A straight run's trace tells where to press Esc for the runs below.
int StraightRetrace(const std::string& event, int occurrence) {
  static const RunResult straight = [] {
    CaptureHost host;
    host.StopAfter = 3200;
    return RunWithHost(IntroMain, host);
  }();
  return EventRetrace(straight, event, occurrence);
}

struct RunCase {
  const char* Name;
  std::string (*Keys)();
  int ReadPages;  // pages that became readable
};

const RunCase RunCases[] = {
    {"AllPagesThenEsc", [] { return std::string("esc@8500"); }, 30},
    {"EscInPage4sSwarm", [] { return "esc@" + std::to_string(StraightRetrace("RunSwarm", 0) + 300); }, 4},
    {"EscInPage6sHold", [] { return "esc@" + std::to_string(StraightRetrace("HoldPage", 4) + 5); }, 6},
    {"EscInPage7sFadeIn", [] { return "esc@" + std::to_string(StraightRetrace("FadeInPage", 6) + 10); }, 7},
};

class SubtitleRuns : public testing::TestWithParam<RunCase> {};

TEST_P(SubtitleRuns, EachCueIsReadableExactlyWhileItsPageIs) {
  const SubtitledRun run = RunWithSubtitles(GetParam().Keys());
  ASSERT_EQ(run.Cues.size(), static_cast<size_t>(GetParam().ReadPages) + 1) << "the pages and the credits";
  for (int page = 1; page <= GetParam().ReadPages; ++page) {
    const SubtitleCue& cue = run.Cues[page - 1];
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(AsTheFontWritesIt(cue.Text), PageAsTable(page));
    ASSERT_LT(cue.FirstFrame, cue.EndFrame);
    ASSERT_LT(cue.EndFrame + 2, run.Frames.size());
    // The text's colours hold still while the cue shows, were still moving just before it, and
    // start moving within two frames after it.
    const FrameLook shown = run.Frames[cue.FirstFrame];
    EXPECT_EQ(shown.Mode, pc::GraphicsMode);
    for (uint64_t f = cue.FirstFrame; f < cue.EndFrame; ++f) ASSERT_EQ(run.Frames[f], shown) << "frame " << f;
    EXPECT_FALSE(run.Frames[cue.FirstFrame - 1] == shown) << "the fade-in had finished a frame earlier";
    EXPECT_FALSE(run.Frames[cue.EndFrame] == shown && run.Frames[cue.EndFrame + 1] == shown)
        << "the page still shows two frames after its cue";
  }
  const SubtitleCue& credits = run.Cues.back();
  EXPECT_EQ(credits.EndFrame, run.Frames.size()) << "the credits stay to the end";
  EXPECT_EQ(run.Frames[credits.FirstFrame].Mode, pc::TextMode);
  EXPECT_NE(credits.Text.find("KALMO"), std::string::npos) << credits.Text;
}

INSTANTIATE_TEST_SUITE_P(Runs, SubtitleRuns, testing::ValuesIn(RunCases),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.Name); });

TEST(Subtitles, EscBeforeThePagesGivesOnlyTheCredits) {
  const SubtitledRun run = RunWithSubtitles("esc@0");
  ASSERT_EQ(run.Cues.size(), 1u);
  EXPECT_EQ(run.Frames[run.Cues[0].FirstFrame].Mode, pc::TextMode);
}

TEST(Subtitles, TimesFollowTheMachinesFrameRate) {
  // 1,796 / 125,875 s a frame, rounded down to the millisecond.
  const struct {
    uint64_t Frame;
    const char* Srt;
    const char* Vtt;
  } cases[] = {
      {0, "00:00:00,000", "00:00:00.000"},
      {1, "00:00:00,014", "00:00:00.014"},
      {70, "00:00:00,998", "00:00:00.998"},
      {71, "00:00:01,013", "00:00:01.013"},
      {4205, "00:00:59,997", "00:00:59.997"},
      {252325, "01:00:00,204", "01:00:00.204"},
  };
  for (const auto& c : cases) {
    const std::vector<SubtitleCue> cues = {{c.Frame, c.Frame + 1, "A"}};
    EXPECT_NE(FormatSrt(cues).find(std::string(c.Srt) + " --> "), std::string::npos) << c.Frame;
    EXPECT_NE(FormatVtt(cues).find(std::string(c.Vtt) + " --> "), std::string::npos) << c.Frame;
  }
}

TEST(Subtitles, EmptyLinesStayInsideTheirCue) {
  const std::vector<SubtitleCue> cues = {{10, 20, "ONE\n\nTWO"}, {30, 40, "THREE"}};
  EXPECT_EQ(FormatSrt(cues),
            "1\n00:00:00,142 --> 00:00:00,285\nONE\n\xC2\xA0\nTWO\n\n"
            "2\n00:00:00,428 --> 00:00:00,570\nTHREE\n\n");
  EXPECT_EQ(FormatVtt(cues),
            "WEBVTT\n\n00:00:00.142 --> 00:00:00.285\nONE\n\xC2\xA0\nTWO\n\n"
            "00:00:00.428 --> 00:00:00.570\nTHREE\n\n");
}

TEST(Subtitles, CaptionsSayWhatTheGlyphsShow) {
  // The font draws a quotation mark as two backquotes, an apostrophe as one, a smile as ';'.
  for (int page = 1; page <= PageCaptionCount; ++page) {
    const std::string caption = PageCaptions[page - 1];
    EXPECT_EQ(caption.find('`'), std::string::npos) << page;
    EXPECT_EQ(caption.find(';'), std::string::npos) << page;
    EXPECT_EQ(AsTheFontWritesIt(caption), PageAsTable(page)) << page;
  }
  EXPECT_NE(std::string(PageCaptions[2]).find("\xE2\x98\xBA"), std::string::npos) << "page 3 ends with a smile";
}

TEST(Subtitles, TheTextScreenReadsAsItsLines) {
  uint8_t screen[pc::TextBytes] = {};
  auto put = [&](int row, int column, const char* text) {
    for (int i = 0; text[i]; ++i) {
      screen[(row * pc::TextColumns + column + i) * 2] = static_cast<uint8_t>(text[i]);
      screen[(row * pc::TextColumns + column + i) * 2 + 1] = 0x1F;
    }
  };
  put(2, 4, "HELLO  ");
  put(4, 0, "\x01 \xB3");  // a smiling face, a space, a box line
  EXPECT_EQ(TextScreenLines(screen), "    HELLO\n\n\xE2\x98\xBA \xE2\x94\x82");
}

}  // namespace
