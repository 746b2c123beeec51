// The pages as timed text: each cue shows exactly while its page's text is legible, read off
// the frames a recording would show (the text's colour against the panel's, as the DAC makes
// them, at least 1.75:1), and says what the page says; the credits' cue says what their
// screen says in words; cues on screen hold at most three lines and last a second or more.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "control/startup.h"
#include "host/common/watching/frame_clock.h"
#include "host/common/text/page_captions.h"
#include "host/common/text/readable_lines.h"
#include "host/common/text/subtitles.h"
#include "tests/machine_runner.h"

namespace {

// The page text's fill and the panel under it, as the screen draws them.
constexpr int FillEntry = 20, PanelEntry = 176;

// sRGB relative luminance of a colour as a picture shows it (8 bits a component).
double Luminance(const uint8_t rgb[3]) {
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int c = 0; c < 3; ++c) {
    const double s = rgb[c] / 255.0;
    sum += weights[c] * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// What a recording's frame shows of the page text: the mode, and the contrast of the text's
// colour against the panel's.
struct FrameLook {
  uint8_t Mode;
  double Contrast;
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
    uint8_t fill[3], panel[3];
    for (int c = 0; c < 3; ++c) {
      fill[c] = formats::WidenDacComponent(view.Dac[FillEntry][c]);
      panel[c] = formats::WidenDacComponent(view.Dac[PanelEntry][c]);
    }
    const double a = Luminance(fill), b = Luminance(panel);
    return FrameLook{view.Mode, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05)};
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
std::string AsTheFontWritesIt(const std::string& caption) {
  const std::string smile = "\xE2\x98\xBA";
  std::string written;
  for (size_t at = 0; at < caption.size();) {
    if (caption.compare(at, smile.size(), smile) == 0) {
      written += ';';
      at += smile.size();
      continue;
    }
    const char c = caption[at++];
    if (c == '"') {
      written += "``";
    } else if (c == '\'') {
      written += '`';
    } else {
      written += c;
    }
  }
  return written;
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

constexpr double Legible = 1.75;

TEST_P(SubtitleRuns, EachCueShowsExactlyWhileItsPageIsLegible) {
  const SubtitledRun run = RunWithSubtitles(GetParam().Keys());
  ASSERT_EQ(run.Cues.size(), static_cast<size_t>(GetParam().ReadPages) + 1) << "the pages and the credits";
  for (int page = 1; page <= GetParam().ReadPages; ++page) {
    const SubtitleCue& cue = run.Cues[page - 1];
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_EQ(AsTheFontWritesIt(cue.Text), PageAsTable(page));
    ASSERT_LT(cue.FirstFrame, cue.EndFrame);
    ASSERT_LT(cue.EndFrame + 2, run.Frames.size());
    // Legible in every frame of the cue, and not in the frames just before and after it.
    EXPECT_EQ(run.Frames[cue.FirstFrame].Mode, pc::GraphicsMode);
    for (uint64_t f = cue.FirstFrame; f < cue.EndFrame; ++f)
      ASSERT_GE(run.Frames[f].Contrast, Legible) << "frame " << f;
    EXPECT_LT(run.Frames[cue.FirstFrame - 1].Contrast, Legible) << "legible a frame earlier";
    EXPECT_TRUE(run.Frames[cue.EndFrame].Contrast < Legible || run.Frames[cue.EndFrame].Mode != pc::GraphicsMode)
        << "still legible a frame later";
    // The fades are part of it: the text is at its full contrast only inside the cue.
    EXPECT_LT(run.Frames[cue.FirstFrame].Contrast, run.Frames[(cue.FirstFrame + cue.EndFrame) / 2].Contrast);
  }
  const SubtitleCue& credits = run.Cues.back();
  EXPECT_EQ(credits.EndFrame, run.Frames.size()) << "the credits stay to the end";
  EXPECT_EQ(run.Frames[credits.FirstFrame].Mode, pc::TextMode);
  EXPECT_GT(credits.FirstFrame, run.Frames.size() - 30) << "legible only some way into their fade-in";
  EXPECT_NE(credits.Text.find("code: BRISK"), std::string::npos) << credits.Text;
  EXPECT_EQ(credits.Text.find("\xE2\x96"), std::string::npos) << "no block art: " << credits.Text;
}

INSTANTIATE_TEST_SUITE_P(Runs, SubtitleRuns, testing::ValuesIn(RunCases),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.Name); });

TEST(Subtitles, ShortPagesAreLegibleThroughTheirFades) {
  // "HMM." and "GUILTY PARTY" hold a fifth of a second; with the fades about 1.2 s in all.
  const SubtitledRun run = RunWithSubtitles("esc@8500");
  ASSERT_EQ(run.Cues.size(), 31u);
  for (int page : {1, 6}) {
    const SubtitleCue& cue = run.Cues[page - 1];
    const double seconds = (cue.EndFrame - cue.FirstFrame) * 1796.0 / 125875;
    EXPECT_GT(seconds, 1.1) << cue.Text;
    EXPECT_LT(seconds, 1.3) << cue.Text;
  }
  // On screen every cue holds at most three lines, and the short ones last a second or more.
  const std::vector<SubtitleCue> shown = ScreenCues(run.Cues, run.Frames.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    size_t lines = 1;
    for (char c : shown[i].Text) lines += c == '\n';
    EXPECT_LE(lines, 3u) << shown[i].Text;
    EXPECT_LE(shown[i].FirstFrame, shown[i].EndFrame);
    if (i + 1 < shown.size()) {
      EXPECT_LE(shown[i].EndFrame, shown[i + 1].FirstFrame) << shown[i].Text;
      if (shown[i + 1].FirstFrame >= shown[i].FirstFrame + MinCueFrames) {
        EXPECT_GE(shown[i].EndFrame - shown[i].FirstFrame, MinCueFrames) << shown[i].Text;
      }
    }
  }
}

TEST(Subtitles, ScreenCuesCutLongTextAndLastASecond) {
  const struct {
    const char* Name;
    std::vector<SubtitleCue> Cues;
    uint64_t End;
    std::vector<SubtitleCue> Shown;
  } cases[] = {
      {"ShortCueLengthened", {{100, 120, "HMM."}, {300, 400, "NEXT"}}, 1000,
       {{100, 171, "HMM."}, {300, 400, "NEXT"}}},
      {"LengthenedOnlyToTheNext", {{100, 120, "HMM."}, {150, 400, "NEXT"}}, 1000,
       {{100, 150, "HMM."}, {150, 400, "NEXT"}}},
      {"LengthenedOnlyToTheEnd", {{100, 120, "HMM."}}, 130, {{100, 130, "HMM."}}},
      {"LongCueKept", {{0, 500, "A"}}, 1000, {{0, 500, "A"}}},
      // Four lines: two and two, the time shared by their length; an empty line cuts first.
      {"FourLinesInTwo", {{0, 400, "AAAA\nBBBB\nCCCC\nDDDD"}}, 1000,
       {{0, 200, "AAAA\nBBBB"}, {200, 400, "CCCC\nDDDD"}}},
      {"ParagraphsApart", {{0, 300, "AA\n\nBBBB"}}, 1000, {{0, 100, "AA"}, {100, 300, "BBBB"}}},
      {"SevenLinesInThree", {{0, 300, "1\n2\n3\n4\n5\n6\n7"}}, 1000,
       {{0, 136, "1\n2\n3"}, {136, 218, "4\n5"}, {218, 300, "6\n7"}}},
  };
  for (const auto& c : cases) {
    const std::vector<SubtitleCue> shown = ScreenCues(c.Cues, c.End);
    ASSERT_EQ(shown.size(), c.Shown.size()) << c.Name;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].FirstFrame, c.Shown[i].FirstFrame) << c.Name << " " << i;
      EXPECT_EQ(shown[i].EndFrame, c.Shown[i].EndFrame) << c.Name << " " << i;
      EXPECT_EQ(shown[i].Text, c.Shown[i].Text) << c.Name << " " << i;
    }
  }
}

TEST(Subtitles, TheCreditsReadAsTheirWords) {
  const SubtitledRun run = RunWithSubtitles("esc@0");
  ASSERT_EQ(run.Cues.size(), 1u);
  EXPECT_EQ(run.Cues[0].Text,
            "KALMO presents ROVURUVA \u00B7 an info intro \u00B7 1994\n\n"
            "code: BRISK\ngraphics: TOLVA\nmusic: MUSKRAT\nnew blood: FENNEC\n\n"
            "write for PAPERKITE, our coming disk magazine \u00B7 read PAPERKIT.NFO");
}

TEST(Subtitles, ReadableLinesLeaveOutTheArt) {
  uint8_t screen[pc::TextBytes] = {};
  auto put = [&](int row, int column, const char* text) {
    for (int i = 0; text[i]; ++i) screen[(row * pc::TextColumns + column + i) * 2] = static_cast<uint8_t>(text[i]);
  };
  put(0, 2, "\xB0\xB1\xDB TITLE ROW \xF7 1994 \xDB\xB1\xB0");  // shades, a block, a wave
  put(1, 2, "\xFE a role \xF9\xF9\xF9\xF9 NAME   \xFE other \xF9\xF9 SOMEONE");
  put(2, 2, "\xDC\xDC\xDF\xDB\xDB");                                // block art only
  put(4, 2, "\xDE P R O D \xDD");                                     // letters as a picture
  put(6, 0, "last one");
  const auto groups = ReadableLineGroups(screen);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], (std::vector<std::string>{"TITLE ROW \u00B7 1994", "a role: NAME", "other: SOMEONE"}));
  EXPECT_EQ(groups[1], (std::vector<std::string>{"last one"}));
}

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
