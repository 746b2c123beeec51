// Recordings made to be shared: the chapters a player lists, at the frames where the screen
// first shows each part; their list for a video site's description; the thumbnail; the upload
// preset's file; the loudness, measured again here by ffmpeg's own EBU R128 filter.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "control/startup.h"
#include "formats/png_file.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/watching/frame_clock.h"
#include "host/common/text/page_captions.h"
#include "host/common/pictures/sharp_scaler.h"
#include "host/headless/chapters.h"
#include "host/headless/loudness.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"
#include "tests/tool_process.h"
#include "tests/video_readback.h"

namespace {

constexpr uint32_t Seed = 7;
constexpr double MachineRate = 125875.0 / 1796;
const std::string Tool = std::string(ROVURUVA_RUN_DIR) + "/rovuruva-capture";

std::string Output(const std::string& command) { return CommandOutput(command); }

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

// The tool run in the scratch folder (relative names are in it), its temporary files in `temp`
// (default the scratch folder).
ToolResult Capture(const std::vector<std::string>& arguments, const std::string& scratch, std::string temp = "") {
  ToolCall call;
  call.Arguments = {"--seed", std::to_string(Seed), "--quiet"};
  call.Arguments.insert(call.Arguments.end(), arguments.begin(), arguments.end());
  call.Folder = scratch;
  call.Scratch = scratch;
  call.Environment = {{"ROVURUVA_DIR", ROVURUVA_RUN_DIR}, {"ULTRASND", "240,3,3,5,5"}, {"BLASTER", ""}, {"TMPDIR", temp.empty() ? scratch : temp}};
  return RunTool(Tool, call);
}

// The run as the tool makes it (the same seed and card, Esc once the last swarm rests), watched
// from outside: what each machine frame shows (its mode and the colours seen, as one number), the
// frames shown by the time of each event, and where each retrace wait returned.
class ScreenWatch : public CaptureHost {
 public:
  std::vector<uint64_t> Looks;  // frame -> what it shows
  struct Heard {
    pc::TraceEvent Event;
    uint64_t FramesBefore;  // the frames that showed the screen before the event
  };
  std::vector<Heard> Events;
  std::map<uint32_t, uint64_t> At;

  void ClockAdvanced(uint64_t now) override {
    const uint64_t boundary = now / pc::DotsPerFrame;
    if (Looks.size() < boundary) {
      const uint64_t look = Look();
      Looks.resize(boundary, look);
    }
    CaptureHost::ClockAdvanced(now);
  }
  void Traced(const pc::TraceEvent& event) override {
    Events.push_back({event, Looks.size()});
    CaptureHost::Traced(event);
  }
  void RetraceReturned(uint32_t count) override {
    At[count] = pc::Now();
    CaptureHost::RetraceReturned(count);
  }

  // The first frame after the event that shows something other than the frame before it.
  uint64_t FirstChangeAfter(const Heard& heard) const {
    for (uint64_t f = heard.FramesBefore; f < Looks.size(); ++f)
      if (f > 0 && Looks[f] != Looks[f - 1]) return f;
    return UINT64_MAX;
  }

 private:
  static uint64_t Look() {
    const pc::DisplayView view = pc::Display();
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const uint8_t* bytes, size_t count) {
      for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    mix(&view.Mode, 1);
    if (view.Mode != pc::GraphicsMode) {
      mix(&view.Dac[0][0], 768);
      mix(view.Text, 4000);
      return hash;
    }
    // The colours seen, not the bytes behind them: text drawn in the colour under it is not
    // there yet.
    for (int i = 0; i < 64000; ++i) mix(view.Dac[view.Graphics[i]], 3);
    return hash;
  }
};

struct Expected {
  uint64_t Frame;  // machine frame
  std::string Title;
};

// Where the screen first shows each part: the opening at the first frame, each page where its
// fade-in first changes the screen, the closing where the logo first moves, the credits where
// their fade first shows.
std::vector<Expected> PartsOnScreen(ScreenWatch& watch) {
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = Seed;
  watch.EscWhenResting = true;
  RunWithHost(IntroMain, watch, settings);
  std::vector<Expected> parts = {{0, "Opening"}};
  int page = 0;
  for (const auto& heard : watch.Events) {
    if (heard.Event.Kind == "Page") page = heard.Event.Field("page").value_or(0);
    std::string title;
    if (heard.Event.Kind == "FadeInPage") {
      const std::string caption = PageCaptions[page - 1];
      title = "Page " + std::to_string(page) + ": " + caption.substr(0, caption.find('\n'));
    } else if (heard.Event.Kind == "SlideLogoOut") {
      title = "Closing";
    } else if (heard.Event.Kind == "TextFadeIn") {
      title = "Credits";
    } else {
      continue;
    }
    parts.push_back({watch.FirstChangeAfter(heard), title});
  }
  return parts;
}

struct ProbedChapter {
  double Start = 0, End = 0;
  std::string Title;
};

std::vector<ProbedChapter> ProbeChapters(const std::string& file) {
  std::vector<ProbedChapter> chapters;
  std::istringstream lines(Output("ffprobe -v error -show_chapters -of compact=nk=0 '" + file + "'"));
  for (std::string line; std::getline(lines, line);) {
    ProbedChapter chapter;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) {
      const size_t eq = field.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
      if (key == "start_time") chapter.Start = std::atof(value.c_str());
      if (key == "end_time") chapter.End = std::atof(value.c_str());
      if (key == "tag:title") chapter.Title = value;
    }
    if (line.rfind("chapter", 0) == 0) chapters.push_back(chapter);
  }
  return chapters;
}

double VideoDuration(const std::string& file) {
  return std::atof(Output("ffprobe -v error -select_streams v:0 -show_entries format=duration -of csv=p=0 '" + file +
                          "'").c_str());
}

// The first video frame at `rate` whose moment is not before machine frame `frame` of the stretch.
double VideoSecondsOf(uint64_t frame, double rate) {
  const double machineSeconds = frame / MachineRate;
  return std::ceil(machineSeconds * rate - 1e-6) / rate;
}

struct ChapterCase {
  const char* Name;
  const char* File;
  const char* Rate;  // --fps
  std::vector<std::string> Clip;  // --from T --to T, or none
  bool FromIsRetrace;
  std::vector<std::string> Others;
};

class VideoChaptersOnScreen : public ::testing::TestWithParam<ChapterCase> {};

TEST_P(VideoChaptersOnScreen, StartWhereTheScreenFirstShowsEachPart) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  const ChapterCase& c = GetParam();
  ScreenWatch watch;
  const std::vector<Expected> parts = PartsOnScreen(watch);
  ASSERT_EQ(parts.size(), 33u);  // the opening, 30 pages, the closing, the credits
  for (const Expected& part : parts) ASSERT_NE(part.Frame, UINT64_MAX) << part.Title;

  const music_fixtures::ScratchFolder scratch;
  const std::string video = scratch.Path() + "/" + c.File, list = scratch.Path() + "/chapters.txt";
  std::vector<std::string> arguments = {"--size", "320x240", "--fps", c.Rate, "--video", video, "--chapters", list};
  arguments.insert(arguments.end(), c.Clip.begin(), c.Clip.end());
  arguments.insert(arguments.end(), c.Others.begin(), c.Others.end());
  const ToolResult run = Capture(arguments, scratch.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  // The stretch recorded, in machine frames.
  uint64_t from = 0;
  if (!c.Clip.empty()) {
    if (c.FromIsRetrace) {
      const uint32_t retrace = static_cast<uint32_t>(std::atoi(c.Clip[1].c_str()));
      from = FrameOfRetrace(retrace, watch.At.at(retrace));
    } else {
      int m = 0, s = 0, cs = 0;
      std::sscanf(c.Clip[1].c_str(), "%d:%d.%d", &m, &s, &cs);
      from = static_cast<uint64_t>(std::floor(((m * 60 + s) + cs / 100.0) * MachineRate + 1e-9));
    }
  }
  const double rate = std::string(c.Rate) == "70.086" ? MachineRate : std::atof(c.Rate);
  const double duration = VideoDuration(video);
  std::vector<Expected> shown;
  for (const Expected& part : parts) {
    const double at = part.Frame <= from ? 0 : VideoSecondsOf(part.Frame - from, rate);
    if (at >= duration - 0.5 / rate) break;
    if (!shown.empty() && part.Frame <= from) shown.pop_back();  // under way at the start
    shown.push_back(part);
  }
  const std::vector<ProbedChapter> chapters = ProbeChapters(video);
  ASSERT_EQ(chapters.size(), shown.size());
  for (size_t i = 0; i < chapters.size(); ++i) {
    SCOPED_TRACE(shown[i].Title);
    EXPECT_EQ(chapters[i].Title, shown[i].Title);
    const double at = shown[i].Frame <= from ? 0 : VideoSecondsOf(shown[i].Frame - from, rate);
    EXPECT_NEAR(chapters[i].Start, at, 0.0015);  // MP4 keeps milliseconds
    if (i > 0) {
      EXPECT_NEAR(chapters[i - 1].End, chapters[i].Start, 0.0015);
    }
  }
  EXPECT_NEAR(chapters.back().End, duration, 1.0 / rate + 0.0015);

  // The list for a description: 0:00 first, every entry at least ten seconds, each at the
  // whole second its first chapter begins, titled by it (the run holding the credits by them).
  std::ifstream in(list);
  std::vector<std::pair<int, std::string>> entries;
  for (std::string line; std::getline(in, line);) {
    int m = 0, s = 0, used = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d:%2d %n", &m, &s, &used), 2) << line;
    entries.push_back({m * 60 + s, line.substr(used)});
  }
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().first, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const double next = i + 1 < entries.size() ? entries[i + 1].first : duration;
    EXPECT_GE(next - entries[i].first, 10.0 - 1.0) << entries[i].second;  // whole seconds each side
    bool named = false;
    // (The closing, a moment before the credits, is listed as the credits it leads to.)
    for (const ProbedChapter& chapter : chapters)
      named = named || ((entries[i].second.rfind(chapter.Title, 0) == 0 ||
                         (chapter.Title == "Closing" && entries[i].second == "Credits")) &&
                        static_cast<int>(chapter.Start) == entries[i].first);
    EXPECT_TRUE(named) << entries[i].second;
  }
  // The last names the credits (alone when they last ten seconds, as held ten seconds more).
  if (chapters.back().Title == "Credits") {
    std::string last = entries.back().second;
    for (char& ch : last) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(last.find("credits"), std::string::npos) << entries.back().second;
    if (chapters.back().End - chapters.back().Start >= 10) {
      EXPECT_EQ(entries.back().second, "Credits");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, VideoChaptersOnScreen,
    ::testing::Values(ChapterCase{"Mp4AtTheMachinesRate", "run.mp4", "70.086", {}, false, {}},
                      ChapterCase{"MatroskaAt60", "run.mkv", "60", {}, false, {"--hold", "10"}},
                      ChapterCase{"WebMClipAt60", "clip.webm", "60", {"--from", "0:20.00", "--to", "0:40.00"}, false, {}},
                      ChapterCase{"Mp4ClipOfRetraces", "clip.mp4", "70.086", {"--from", "1000", "--to", "3000"},
                                  true, {}}),
    [](const ::testing::TestParamInfo<ChapterCase>& info) { return std::string(info.param.Name); });

// The list's rules on chapters of known lengths (one frame a second).
TEST(ChapterList, MergesShortChaptersAndNamesTheCredits) {
  const FrameRate seconds{1, 1};
  const struct {
    const char* Name;
    std::vector<VideoChapter> Chapters;
    const char* Listed;
  } cases[] = {
      {"short pages join the run before them",
       {{0, 5, "Opening"}, {5, 7, "Page 1: A"}, {7, 20, "Page 2: B"}, {20, 21, "Closing"}, {21, 33, "Credits"}},
       "0:00 Opening\n0:20 Credits\n"},
      {"a short end joins the run before it",
       {{0, 12, "Opening"}, {12, 25, "Page 1: A"}, {25, 26, "Closing"}, {26, 31, "Credits"}},
       "0:00 Opening\n0:12 Page 1: A, then the credits\n"},
      {"long chapters stand alone",
       {{0, 10, "Opening"}, {10, 3725, "Page 1: A"}, {3725, 3790, "Credits"}},
       "0:00 Opening\n0:10 Page 1: A\n1:02:05 Credits\n"},
      {"one short chapter is all there is", {{0, 3, "Page 2: B"}}, "0:00 Page 2: B\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ChapterList(c.Chapters, seconds), c.Listed);
  }
}

// A stretch starts with the chapter under way, leaves out what follows it, and each chapter
// begins with the first video frame that shows its mark.
TEST(VideoChapters, FollowTheStretchAndTheRate) {
  const std::vector<ChapterMark> marks = {{0, "Opening"}, {100, "A"}, {200, "B"}, {500, "C"}};
  const FrameRate machine;
  const std::vector<VideoChapter> clip = VideoChapters(marks, 150, 400, machine);
  ASSERT_EQ(clip.size(), 2u);
  EXPECT_EQ(clip[0].Title, "A");
  EXPECT_EQ(clip[0].Start, 0u);
  EXPECT_EQ(clip[0].End, 50u);
  EXPECT_EQ(clip[1].Title, "B");
  EXPECT_EQ(clip[1].End, 250u);
  // 50 machine frames last 0.713 s: the 43rd frame at 60 a second (0.717 s) is the first to show B.
  const std::vector<VideoChapter> sixty = VideoChapters(marks, 150, 400, FrameRate{60, 1});
  ASSERT_EQ(sixty.size(), 2u);
  EXPECT_EQ(sixty[1].Start, 43u);
  EXPECT_EQ(sixty[1].End, 215u);  // 250 frames: 3.5670 s, which frame 214 (3.5667 s) begins
  // Two marks in one video frame: the later one, which that frame shows.
  const std::vector<VideoChapter> close = VideoChapters({{0, "Opening"}, {10, "X"}, {11, "Y"}}, 0, 100, FrameRate{30, 1});
  ASSERT_EQ(close.size(), 2u);
  EXPECT_EQ(close[1].Title, "Y");
  // The metadata file names the frames in the video's own time base, titles escaped.
  const std::string metadata = ChapterMetadata({{0, 43, "A=B; #1"}}, FrameRate{60, 1});
  EXPECT_EQ(metadata, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/60\nSTART=0\nEND=43\ntitle=A\\=B\\; \\#1\n");
}

// The thumbnail's pixels, 8-bit RGB, through ffmpeg (PNG and JPEG alike).
std::vector<uint8_t> Decoded(const std::string& path, int& width, int& height) {
  const std::string size = Output("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + path + "'");
  width = height = 0;
  std::sscanf(size.c_str(), "%d,%d", &width, &height);
  const std::string text = Output("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -");
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The centre 960x720 of a 1280x720 picture, and the most any pixel of its bars differs from black.
std::vector<uint8_t> Centre(const std::vector<uint8_t>& rgb, int& brightestBar) {
  std::vector<uint8_t> centre;
  brightestBar = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      for (int k = 0; k < 3; ++k) {
        const uint8_t v = rgb[(size_t(y) * 1280 + x) * 3 + k];
        if (x >= 160 && x < 1120) centre.push_back(v);
        else brightestBar = std::max(brightestBar, int{v});
      }
  return centre;
}

TEST(Thumbnail, ShowsItsMomentInTheMiddleOfA16To9Picture) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  // The first swarm at rest, where a thumbnail falls unless told: the retrace after it arrived.
  ScreenWatch watch;
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = Seed;
  watch.StopAfter = 3000;
  const RunResult run = RunWithHost(IntroMain, watch, settings);
  const int rested = EventRetrace(run, "SwarmRests");
  ASSERT_GT(rested, 0);
  const std::string atRest = std::to_string(rested + 1), earlier = "500";

  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path();
  const struct {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Picture, Moment, Other;
    double Bound;  // mean difference per component from the shot
  } cases[] = {
      {"a retrace, as PNG", {"--thumbnail-at", earlier, "--thumbnail", dir + "/t.png"}, dir + "/t.png", earlier, atRest,
       0.01},
      {"the swarm at rest, as JPEG, its name with a colon", {"--thumbnail", "t:1.jpg"}, dir + "/t:1.jpg",
       atRest, earlier, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> arguments = c.Arguments;
    arguments.insert(arguments.end(), {"--stop-after", "3000", "--shot", c.Moment + ":" + dir + "/moment.png", "--shot",
                                       c.Other + ":" + dir + "/other.png"});
    const ToolResult result = Capture(arguments, dir);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    int width = 0, height = 0;
    const std::vector<uint8_t> picture = Decoded(c.Picture, width, height);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    ASSERT_EQ(picture.size(), size_t{1280} * 720 * 3);
    int brightestBar = 0;
    const std::vector<uint8_t> centre = Centre(picture, brightestBar);
    EXPECT_LE(brightestBar, 8) << "black bars";
    const std::vector<uint8_t> moment = ScaledShot(dir + "/moment.png", 960, 720),
                               other = ScaledShot(dir + "/other.png", 960, 720);
    ASSERT_GT(MeanDifference(moment, other), 1.0) << "the two moments must differ";
    EXPECT_LE(MeanDifference(centre, moment), c.Bound);
    EXPECT_LT(MeanDifference(centre, moment), MeanDifference(centre, other));
  }
}

// The gain's rule: the target's difference, lowered to keep the true peak at -1 dBTP; silence
// is left as it is.
TEST(LoudnessGain, ReachesTheTargetUnlessThePeakForbids) {
  const struct {
    Loudness Measured;
    double Target, Gain;
    bool Limited;
  } cases[] = {
      {{-15.0, 5.8, -2.6}, -14, 1.0, false},
      {{-15.0, 5.8, -2.6}, -23, -8.0, false},
      {{-15.0, 5.8, -2.6}, -5, 1.6, true},   // -2.6 + 1.6 = -1
      {{-15.0, 5.8, -0.5}, -16, -1.0, false},
      {{-15.0, 5.8, -0.5}, -14, -0.5, true},  // a peak already past -1 is brought down to it
      {{-HUGE_VAL, 0, -HUGE_VAL}, -14, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    const LoudnessGain gain = GainFor(c.Measured, c.Target);
    EXPECT_NEAR(gain.Decibels, c.Gain, 1e-9);
    EXPECT_EQ(gain.Limited, c.Limited);
  }
}

// The filter's findings: the last of each value, the true peak turned from linear to dBTP.
TEST(LoudnessGain, ReadsTheFiltersLastFindings) {
  const std::string findings =
      "frame:1 pts:4410 pts_time:0.1\nlavfi.r128.I=-20.000\nlavfi.r128.LRA=1.000\nlavfi.r128.true_peak=0.100\n"
      "frame:2 pts:8820 pts_time:0.2\nlavfi.r128.M=-15.1\nlavfi.r128.I=-14.974\nlavfi.r128.LRA=5.840\n"
      "lavfi.r128.true_peaks_ch0=0.657\nlavfi.r128.true_peak=0.744\n";
  Loudness read;
  ASSERT_TRUE(ReadLoudnessFindings(findings, read));
  EXPECT_DOUBLE_EQ(read.Integrated, -14.974);
  EXPECT_DOUBLE_EQ(read.Range, 5.84);
  EXPECT_NEAR(read.TruePeak, -2.568, 0.001);
  EXPECT_EQ(LoudnessText(read), "-15.0 LUFS integrated, range 5.8 LU, true peak -2.6 dBTP");
  Loudness none;
  EXPECT_FALSE(ReadLoudnessFindings("frame:1 pts:0 pts_time:0\nlavfi.r128.M=-70\n", none));
}

// ffmpeg's own EBU R128 measurement of a file's sound: integrated loudness and true peak.
bool MeasuredByFfmpeg(const std::string& file, double& integrated, double& peak) {
  const std::string text = Output("ffmpeg -nostdin -nostats -hide_banner -i '" + file +
                                  "' -map 0:a:0 -af ebur128=peak=true -f null - 2>&1");
  const size_t summary = text.rfind("Summary:");
  if (summary == std::string::npos) return false;
  const size_t i = text.find("I:", summary), p = text.find("Peak:", summary);
  if (i == std::string::npos || p == std::string::npos) return false;
  integrated = std::atof(text.c_str() + i + 2);
  peak = std::atof(text.c_str() + p + 5);
  return true;
}

// The loudness the tool said: "... -14.0 LUFS integrated, ...".
double SaidLoudness(const std::string& said) {
  const size_t at = said.find("loudness of ");
  if (at == std::string::npos) return NAN;
  const size_t colon = said.find(": ", at);
  return std::atof(said.c_str() + colon + 2);
}

TEST(Loudness, OneGainBringsTheSoundToTheTargetWithinThePeak) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path();
  const struct {
    const char* Name;
    const char* File;
    const char* Target;  // "" for none
    bool Limited;
    const char* Temp;  // the temporary folder, under the scratch folder ("": the scratch folder)
  } cases[] = {
      {"measured as it is", "plain.mp4", "", false, ""},
      {"to -14 LUFS", "loud.mp4", "-14", false, ""},
      {"to -18 LUFS, quieter", "quiet.webm", "-18", false, ""},
      {"as loud as the peak allows", "limited.mkv", "-3", true, ""},
      // Names that ffmpeg's arguments and filters would read as something else.
      {"names with a colon, a comma, quotes and brackets", "a:b, c[d].mp4", "-14", false, "t:m,p'[1];2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string video = dir + "/" + c.File;
    std::vector<std::string> arguments = {"--size", "320x240", "--from", "0:10.00", "--to", "0:40.00", "--video",
                                          *c.Temp ? c.File : video};
    if (*c.Target) arguments.insert(arguments.end(), {"--loudness", c.Target});
    // Given by relative names (as relative names, only the file's own can be misread).
    const std::string temp = *c.Temp ? dir + "/" + c.Temp : "";
    if (!temp.empty()) std::filesystem::create_directory(temp);
    const ToolResult result = Capture(arguments, dir, c.Temp);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    if (!temp.empty()) {
      EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the temporary folder is removed";
    }
    double integrated = 0, peak = 0;
    ASSERT_TRUE(MeasuredByFfmpeg(video, integrated, peak));
    // The tool's line says what the file measures.
    EXPECT_NE(result.Err.find("LUFS integrated, range "), std::string::npos) << result.Err;
    EXPECT_NEAR(SaidLoudness(result.Err), integrated, 0.2) << result.Err;
    const bool saidLimited = result.Err.find("to keep the true peak at -1 dBTP") != std::string::npos;
    EXPECT_EQ(saidLimited, c.Limited) << result.Err;
    if (!*c.Target) continue;
    const double target = std::atof(c.Target);
    if (c.Limited) {
      EXPECT_LT(integrated, target - 1.0);
      EXPECT_LE(peak, -1.0 + 0.15);  // FLAC keeps the samples; their rounding at most
      EXPECT_GE(peak, -1.0 - 0.5);   // brought up as far as the peak allows
    } else {
      EXPECT_NEAR(integrated, target, 0.5);
    }
  }
  // The card's own sound is measured too, as it is.
  const ToolResult wav = Capture({"--stop-after", "3000", "--wav", dir + "/card.wav"}, dir);
  ASSERT_EQ(wav.ExitCode, 0) << wav.Err;
  double integrated = 0, peak = 0;
  ASSERT_TRUE(MeasuredByFfmpeg(dir + "/card.wav", integrated, peak));
  EXPECT_NE(wav.Err.find("loudness of " + dir + "/card.wav: "), std::string::npos) << wav.Err;
  EXPECT_NEAR(SaidLoudness(wav.Err), integrated, 0.2) << wav.Err;
}

TEST(UploadPreset, MakesA2160pFileAt60FramesWithChaptersAndItsLoudness) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  const music_fixtures::ScratchFolder scratch;
  const std::string video = scratch.Path() + "/upload.mp4";
  const ToolResult result = Capture({"--preset", "upload", "--to", "0:06.00", "--video", video}, scratch.Path());
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  const std::string picture = Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                     "stream=codec_name,width,height,r_frame_rate,pix_fmt,nb_read_frames -of "
                                     "default=nw=1 '" + video + "'");
  EXPECT_NE(picture.find("codec_name=h264"), std::string::npos) << picture;
  EXPECT_NE(picture.find("width=2880\n"), std::string::npos) << picture;
  EXPECT_NE(picture.find("height=2160\n"), std::string::npos) << picture;
  EXPECT_NE(picture.find("r_frame_rate=60/1"), std::string::npos) << picture;
  EXPECT_NE(picture.find("pix_fmt=yuv420p"), std::string::npos) << picture;
  EXPECT_NE(picture.find("nb_read_frames=360\n"), std::string::npos) << picture;  // six seconds
  const std::string sound = Output("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate "
                                   "-of default=nw=1 '" + video + "'");
  EXPECT_NE(sound.find("codec_name=aac"), std::string::npos) << sound;
  EXPECT_NE(sound.find("sample_rate=48000"), std::string::npos) << sound;
  // Picture and sound last as long as each other (AAC's frames of 1,024 samples aside).
  auto seconds = [&video](const char* stream) {
    return std::atof(Output("ffprobe -v error -select_streams " + std::string(stream) +
                            " -show_entries stream=duration -of csv=p=0 '" + video + "'").c_str());
  };
  EXPECT_NEAR(seconds("v:0"), 6.0, 0.5 / 60);
  EXPECT_NEAR(seconds("a:0"), seconds("v:0"), 1024.0 / 48000 + 1.0 / 60);
  EXPECT_GE(ProbeChapters(video).size(), 2u);  // the opening and page 1
  EXPECT_NE(result.Err.find("loudness of " + video + ": "), std::string::npos) << result.Err;
}

}  // namespace
