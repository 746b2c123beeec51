// rovuruva-capture --video end to end: a short run (Esc before the first retrace) recorded at a
// small size, then read back with ffprobe and ffmpeg and held against the machine's own clock,
// the trace and the tool's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/startup.h"
#include "formats/png_file.h"
#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/sharp_scaler.h"
#include "host/common/watching/frame_rate.h"
#include "host/headless/video_recorder.h"
#include "host/headless/wav_recorder.h"
#include "tests/machine_runner.h"
#include "tests/music_fixtures.h"
#include "tests/video_readback.h"

namespace {

constexpr int Width = 320, Height = 240;
constexpr uint32_t Seed = 7;
// The logo falls a little further every retrace: a frame off by one either way would show
// the other of these two shots.
constexpr uint32_t LaterShot = 183;

std::string Output(const std::string& command) { return CommandOutput(command); }

// ffprobe's "key=value" lines for one stream.
std::map<std::string, std::string> Probe(const std::string& file, const std::string& stream) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(Output("ffprobe -v error -count_frames -select_streams " + stream +
                                  " -show_entries stream=codec_name,r_frame_rate,nb_read_frames,width,"
                                  "height,duration:stream_tags=DURATION -of default=nw=1 '" + file + "'"));
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// A stream's length in seconds, from the stream or (Matroska) from its DURATION tag.
double Seconds(const std::map<std::string, std::string>& stream) {
  auto it = stream.find("duration");
  if (it != stream.end() && it->second != "N/A") return std::atof(it->second.c_str());
  it = stream.find("TAG:DURATION");
  if (it == stream.end()) return -1;
  int h = 0, m = 0;
  double s = 0;
  std::sscanf(it->second.c_str(), "%d:%d:%lf", &h, &m, &s);
  return h * 3600 + m * 60 + s;
}

// Frame n (from 0) of the video as 8-bit RGB.
std::vector<uint8_t> DecodedFrame(const std::string& file, int n) {
  const std::string text = Output("ffmpeg -v error -i '" + file + "' -vf 'select=eq(n\\," + std::to_string(n) +
                                  ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A shot as the video should show it: through its palette and the shared sharp scaler.
std::vector<uint8_t> ScaledShot(const std::string& path) { return ::ScaledShot(path, Width, Height); }

// Where the machine's clock stood when each retrace wait returned.
class ClockWatch : public CaptureHost {
 public:
  std::map<uint32_t, uint64_t> At;
  void RetraceReturned(uint32_t count) override {
    At[count] = pc::Now();
    CaptureHost::RetraceReturned(count);
  }
};

struct Recording {
  const char* Name;
  bool Lossless;
  const char* File;
  const char* VideoCodec;
  const char* AudioCodec;
  double MaxMeanDifference;  // per colour component, against the scaled shot
};

class VideoCapture : public ::testing::TestWithParam<Recording> {};

TEST_P(VideoCapture, MatchesTheClockTheTraceAndTheShots) {
  const Recording& r = GetParam();
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";

  // The same run on the machine here: where it ends and where the later shot falls.
  ClockWatch watch;
  watch.Keys.Add(ScriptedKey{0x01, 0});
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = Seed;
  const RunResult run = RunWithHost(IntroMain, watch, settings);
  const uint64_t endDots = pc::Now();
  const int exitRetrace = EventRetrace(run, "Exit");
  ASSERT_GT(exitRetrace, 0);
  const uint64_t runFrames = VideoFramesOfRun(endDots);
  // Cross-check with the trace: every retrace is a frame, the 100 ms wait adds 7 more, the
  // bounce's four 30 ms waits 2 each and its 60 ms one 4; one closing frame ends it.
  EXPECT_EQ(runFrames, static_cast<uint64_t>(exitRetrace) + 7 + 4 * 2 + 4 + 1);
  // Then the final screen stays five seconds: 350.4 frames, rounded up.
  const uint64_t frames = runFrames + 351;
  ASSERT_TRUE(watch.At.count(LaterShot));
  const int laterFrame = static_cast<int>(watch.At[LaterShot] / pc::DotsPerFrame) - 1;
  EXPECT_EQ(laterFrame, static_cast<int>(LaterShot) + 7 - 1);  // before the bounce

  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path();
  const std::string video = dir + "/" + r.File, first = dir + "/first.png", later = dir + "/later.png",
                    next = dir + "/next.png", end = dir + "/end.png";
  const std::string command = std::string("cd '") + ROVURUVA_RUN_DIR + "' && ULTRASND=240,3,3,5,5 BLASTER= " +
                              "./rovuruva-capture --press esc@0 --seed " + std::to_string(Seed) +
                              " --size 320x240 --video '" + video + "'" + (r.Lossless ? " --lossless" : "") +
                              " --shot 0:'" + first + "' --shot " + std::to_string(LaterShot) + ":'" + later + "' --shot " +
                              std::to_string(LaterShot + 1) + ":'" + next + "' --shot end:'" + end + "' 2>'" + dir + "/stderr.txt' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The progress line ends with the frames done of the expected total.
  std::ifstream progress(dir + "/stderr.txt");
  const std::string said((std::istreambuf_iterator<char>(progress)), std::istreambuf_iterator<char>());
  const std::string done = "frame " + std::to_string(frames) + " of " + std::to_string(frames) + ",";
  EXPECT_NE(said.find(done), std::string::npos) << said;

  const auto picture = Probe(video, "v:0");
  const auto sound = Probe(video, "a:0");
  EXPECT_EQ(picture.at("codec_name"), r.VideoCodec);
  EXPECT_EQ(sound.at("codec_name"), r.AudioCodec);
  EXPECT_EQ(picture.at("width"), "320");
  EXPECT_EQ(picture.at("height"), "240");
  EXPECT_EQ(picture.at("nb_read_frames"), std::to_string(frames));
  // MP4 keeps the exact fraction; Matroska counts in milliseconds, so only very nearly.
  const std::string rate = picture.at("r_frame_rate");
  if (!r.Lossless) {
    EXPECT_EQ(rate, "125875/1796");
  } else {
    int num = 0, den = 1;
    std::sscanf(rate.c_str(), "%d/%d", &num, &den);
    EXPECT_NEAR(double(num) / den, 125875.0 / 1796, 0.002) << rate;
  }
  const double frameSeconds = 1796.0 / 125875;
  EXPECT_NEAR(Seconds(picture), frames * frameSeconds, frameSeconds / 2);
  EXPECT_NEAR(Seconds(sound), Seconds(picture), frameSeconds);

  // The pictures: frame 0 is the notice as shot before the first retrace, and the two later
  // shots land on their own frames.
  const std::vector<uint8_t> firstShot = ScaledShot(first), laterShot = ScaledShot(later),
                             nextShot = ScaledShot(next);
  ASSERT_EQ(firstShot.size(), size_t{Width * Height * 3});
  ASSERT_EQ(laterShot.size(), size_t{Width * Height * 3});
  ASSERT_GT(MeanDifference(laterShot, nextShot), 0.1) << "the two later shots must differ";
  const std::vector<uint8_t> frame0 = DecodedFrame(video, 0), frameLater = DecodedFrame(video, laterFrame),
                             frameNext = DecodedFrame(video, laterFrame + 1);
  EXPECT_LE(MeanDifference(frame0, firstShot), r.MaxMeanDifference);
  EXPECT_LE(MeanDifference(frameLater, laterShot), r.MaxMeanDifference);
  EXPECT_LE(MeanDifference(frameNext, nextShot), r.MaxMeanDifference);
  EXPECT_LT(MeanDifference(frameLater, laterShot), MeanDifference(frameLater, nextShot));
  EXPECT_LT(MeanDifference(frameNext, nextShot), MeanDifference(frameNext, laterShot));
  // The held frames show the screen the program left, the last as the first after the run.
  const std::vector<uint8_t> endShot = ScaledShot(end), lastRun = DecodedFrame(video, static_cast<int>(runFrames) - 1),
                             lastHeld = DecodedFrame(video, static_cast<int>(frames) - 1);
  ASSERT_EQ(endShot.size(), size_t{Width * Height * 3});
  EXPECT_LE(MeanDifference(lastRun, endShot), r.MaxMeanDifference);
  EXPECT_LE(MeanDifference(lastHeld, endShot), r.MaxMeanDifference);
  EXPECT_GT(MeanDifference(lastHeld, frame0), 1.0) << "the end is not the start";
  // And silent: the sound's last four seconds are all but zero.
  const std::string pcm = Output("ffmpeg -v error -sseof -4 -i '" + video + "' -map 0:a:0 -ac 1 -f s16le -acodec pcm_s16le -");
  ASSERT_GT(pcm.size(), 2u * 8000);
  int loudest = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2)
    loudest = std::max(loudest, std::abs(int{static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | static_cast<uint8_t>(pcm[i + 1]) << 8)}));
  EXPECT_LE(loudest, 64) << "the held frames are silent";
  if (r.Lossless) {
    EXPECT_EQ(lastHeld, endShot);
    EXPECT_EQ(frame0, firstShot);
    EXPECT_EQ(frameLater, laterShot);
    EXPECT_EQ(frameNext, nextShot);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, VideoCapture,
    ::testing::Values(Recording{"Shareable", false, "run.mp4", "h264", "aac", 3.0},
                      Recording{"Lossless", true, "run.mkv", "h264", "flac", 0.0}),
    [](const ::testing::TestParamInfo<Recording>& info) { return std::string(info.param.Name); });

// At 60 frames a second in a 16:9 frame: as many frames as the run's time fills, rounded up,
// each the straight run's picture of its moment (the last machine frame begun by then), exact
// to the pixel between black bars.
TEST(VideoRate, SixtyFramesASecondShowTheMachinesFrameOfTheirMoment) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  ClockWatch watch;
  watch.Keys.Add(ScriptedKey{0x01, 0});
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = Seed;
  RunWithHost(IntroMain, watch, settings);
  const uint64_t machineFrames = VideoFramesOfRun(pc::Now()) + 351;
  const FrameRate sixty{60, 1};
  const uint64_t frames = static_cast<uint64_t>(std::ceil(machineFrames * 1796.0 / 125875 * 60 - 1e-9));

  // Retraces whose frame some video frame shows, and that frame.
  std::vector<std::pair<uint32_t, int>> shown;
  for (uint32_t retrace = LaterShot - 6; retrace <= LaterShot + 6 && shown.size() < 3; ++retrace) {
    const uint64_t machineFrame = watch.At.at(retrace) / pc::DotsPerFrame - 1;
    for (uint64_t k = 0; k < frames; ++k)
      if (MachineFrameOf(k, sixty) == machineFrame) shown.emplace_back(retrace, static_cast<int>(k));
  }
  ASSERT_GE(shown.size(), 2u);

  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path(), video = dir + "/run.mkv";
  std::string command = std::string("cd '") + ROVURUVA_RUN_DIR + "' && ULTRASND=240,3,3,5,5 BLASTER= " +
                        "./rovuruva-capture --quiet --press esc@0 --seed " + std::to_string(Seed) +
                        " --size 320x240 --frame 16:9 --fps 60 --lossless --video '" + video + "'";
  for (const auto& [retrace, k] : shown)
    command += " --shot " + std::to_string(retrace) + ":'" + dir + "/" + std::to_string(retrace) + ".png'";
  ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;

  const auto picture = Probe(video, "v:0");
  EXPECT_EQ(picture.at("width"), "428");
  EXPECT_EQ(picture.at("height"), "240");
  EXPECT_EQ(picture.at("nb_read_frames"), std::to_string(frames));
  for (const auto& [retrace, k] : shown) {
    SCOPED_TRACE("retrace " + std::to_string(retrace) + " in frame " + std::to_string(k));
    const std::vector<uint8_t> shot = ScaledShot(dir + "/" + std::to_string(retrace) + ".png");
    const std::vector<uint8_t> frame = DecodedFrame(video, k);
    ASSERT_EQ(frame.size(), size_t{428 * 240 * 3});
    std::vector<uint8_t> middle;
    bool barsBlack = true;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 428; ++x)
        for (int c = 0; c < 3; ++c) {
          const uint8_t value = frame[(y * 428 + x) * 3 + c];
          if (x >= 54 && x < 374) middle.push_back(value);
          else barsBlack = barsBlack && value == 0;
        }
    EXPECT_TRUE(barsBlack);
    EXPECT_EQ(middle, shot);
  }
}

// A stretch by retraces: its first frame is the straight run's picture of the first retrace,
// exact to the pixel, its length the frames between the two, its sound as long.
TEST(VideoClip, AStretchStartsOnItsRetraceWithItsSound) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  ClockWatch watch;
  watch.Keys.Add(ScriptedKey{0x01, 0});
  pc::MachineSettings settings;
  settings.Seeded = true;
  settings.Seed = Seed;
  RunWithHost(IntroMain, watch, settings);
  const uint32_t from = LaterShot, to = LaterShot + 300;
  const uint64_t fromFrame = watch.At.at(from) / pc::DotsPerFrame - 1, toFrame = watch.At.at(to) / pc::DotsPerFrame - 1;

  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path(), video = dir + "/clip.mkv", shot = dir + "/from.png", next = dir + "/next.png";
  const std::string command = std::string("cd '") + ROVURUVA_RUN_DIR + "' && ULTRASND=240,3,3,5,5 BLASTER= " +
                              "./rovuruva-capture --quiet --press esc@0 --seed " + std::to_string(Seed) +
                              " --size 320x240 --lossless --from " + std::to_string(from) + " --to " + std::to_string(to) +
                              " --video '" + video + "' --shot " + std::to_string(from) + ":'" + shot + "' --shot " +
                              std::to_string(from + 1) + ":'" + next + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto picture = Probe(video, "v:0"), sound = Probe(video, "a:0");
  EXPECT_EQ(picture.at("nb_read_frames"), std::to_string(toFrame - fromFrame));
  EXPECT_NEAR(Seconds(sound), (toFrame - fromFrame) * 1796.0 / 125875, 0.02);
  const std::vector<uint8_t> first = DecodedFrame(video, 0);
  EXPECT_EQ(first, ScaledShot(shot));
  EXPECT_NE(first, ScaledShot(next)) << "the shots differ, so the clip starts on its own frame";
}

// A page as an animated GIF at 640x480: fade-in, hold and fade-out, small enough to post, in
// the screen's own colours and no others.
TEST(AnimatedPicture, APageAsAGifKeepsTheScreensColours) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  CaptureHost host;
  host.StopAfter = 700;
  const RunResult run = RunWithHost(IntroMain, host);
  const int fadeIn = EventRetrace(run, "FadeInPage");
  int fadeOut = -1;  // the first page's own fade-out
  for (int n = 0; fadeOut <= fadeIn && n < 5; ++n) fadeOut = EventRetrace(run, "FadeOutPage", n);
  ASSERT_GT(fadeIn, 0);
  ASSERT_GT(fadeOut, fadeIn);
  const int hold = (fadeIn + fadeOut) / 2 + 20;

  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path(), gif = dir + "/page.gif", shot = dir + "/hold.png";
  const std::string command = std::string("cd '") + ROVURUVA_RUN_DIR + "' && ULTRASND=240,3,3,5,5 BLASTER= " +
                              "./rovuruva-capture --quiet --seed 1 --stop-after 700 --from " + std::to_string(fadeIn) +
                              " --to " + std::to_string(fadeOut + 60) + " --video '" + gif + "' --shot " +
                              std::to_string(hold) + ":'" + shot + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_LT(std::filesystem::file_size(gif), 2u << 20);
  const auto picture = Probe(gif, "v:0");
  EXPECT_EQ(picture.at("codec_name"), "gif");
  EXPECT_EQ(picture.at("width"), "640");
  EXPECT_EQ(picture.at("height"), "480");
  EXPECT_EQ(picture.at("r_frame_rate"), "50/1");
  // Every colour of every frame is one the DAC showed in the hold (the page's colours at their
  // full strength) or on its way there: none made up by mixing neighbours. The hold's frame
  // holds exactly the shot's colours.
  formats::IndexedImage image;
  std::string reason;
  ASSERT_TRUE(formats::ReadIndexedPng(shot, image, reason)) << reason;
  std::set<uint32_t> shotColours;
  for (uint8_t index : image.Pixels)
    shotColours.insert(uint32_t{image.Palette[3 * index]} << 16 | uint32_t{image.Palette[3 * index + 1]} << 8 |
                       image.Palette[3 * index + 2]);
  const int frames = std::atoi(picture.at("nb_read_frames").c_str());
  ASSERT_GT(frames, 50);
  const int holdFrame = frames / 2;
  const std::vector<uint8_t> frame = DecodedFrame(gif, holdFrame);
  ASSERT_EQ(frame.size(), size_t{640 * 480 * 3});
  std::set<uint32_t> frameColours;
  for (size_t i = 0; i < frame.size(); i += 3)
    frameColours.insert(uint32_t{frame[i]} << 16 | uint32_t{frame[i + 1]} << 8 | frame[i + 2]);
  EXPECT_EQ(frameColours, shotColours);
}

// The video's sound against its picture: the first audible sample of the track falls in the
// frame the machine started the music in, for each card, in both kinds of file (the lossy one
// within the encoder's priming of a frame or two). A track shifted by a few frames fails.
struct SoundAlignment {
  const char* Name;
  const char* Ultrasound;
  const char* Blaster;
  bool Lossless;
  const char* File;
  int ToleranceFrames;
  int Threshold;  // |sample| above this counts as audible
};

void PrintTo(const SoundAlignment& a, std::ostream* out) { *out << a.Name; }

class VideoSound : public ::testing::TestWithParam<SoundAlignment> {};

// Notes the machine's clock when the music began.
class MusicStartWatch : public CaptureHost {
 public:
  uint64_t MusicStartDots = 0;
  void Traced(const pc::TraceEvent& event) override {
    CaptureHost::Traced(event);
    if (event.Kind == "StartMusicPlayback") MusicStartDots = pc::Now();
  }
};

TEST_P(VideoSound, TheFirstAudibleSampleFallsInTheFrameTheMusicStarts) {
  const SoundAlignment& a = GetParam();
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  music_fixtures::CardEnvironment card(a.Ultrasound, a.Blaster);
  MusicStartWatch host;
  host.Keys.Add(ScriptedKey{0x01, 0});
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  settings.Seeded = true;
  settings.Seed = Seed;
  pc::RunProgram(IntroMain, host, settings);
  const uint64_t MusicStartDots = host.MusicStartDots;
  ASSERT_GT(MusicStartDots, 0u) << "the music never started";
  const int64_t musicFrame = static_cast<int64_t>(MusicStartDots / pc::DotsPerFrame);

  const music_fixtures::ScratchFolder scratch;
  const std::string dir = scratch.Path();
  const std::string video = dir + "/" + a.File;
  const std::string command = std::string("cd '") + ROVURUVA_RUN_DIR + "' && ULTRASND='" +
                              (a.Ultrasound ? a.Ultrasound : "") + "' BLASTER='" + (a.Blaster ? a.Blaster : "") +
                              "' ./rovuruva-capture --press esc@0 --seed " + std::to_string(Seed) +
                              " --size 320x240 --video '" + video + "'" + (a.Lossless ? " --lossless" : "") +
                              " 2>/dev/null >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Both tracks begin at the same moment of the file.
  const std::string starts = Output("ffprobe -v error -show_entries stream=start_time -of csv=p=0 '" + video + "'");
  double videoStart = -1, soundStart = -1;  // in the order of the streams: picture, sound
  ASSERT_EQ(std::sscanf(starts.c_str(), "%lf %lf", &videoStart, &soundStart), 2) << starts;
  EXPECT_NEAR(soundStart, videoStart, 0.001);
  // The sound as decoded at its own rate (resampling would smear the onset), one channel.
  const int Rate = std::atoi(Output("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate "
                                    "-of csv=p=0 '" + video + "'").c_str());
  ASSERT_GT(Rate, 8000);
  const std::string pcm = Output("ffmpeg -v error -i '" + video + "' -map 0:a:0 -ac 1 -f s16le -acodec pcm_s16le -");
  ASSERT_GT(pcm.size(), 2u * Rate);
  int64_t first = -1;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | static_cast<uint8_t>(pcm[i + 1]) << 8);
    if (std::abs(sample) > a.Threshold) {
      first = static_cast<int64_t>(i / 2);
      break;
    }
  }
  ASSERT_GE(first, 0) << "the track is silent";
  // The frame whose share of the track holds that sample: frame n has the samples from
  // FramesDue(n frames) up to FramesDue(n + 1 frames), as the track was cut.
  const double seconds = first / static_cast<double>(Rate) + soundStart - videoStart;
  const int64_t sample = std::llround(seconds * Rate);
  int64_t heardFrame = 0;
  while (static_cast<int64_t>(FramesDue((heardFrame + 1) * pc::DotsPerFrame, Rate)) <= sample) ++heardFrame;
  EXPECT_LE(std::abs(heardFrame - musicFrame), a.ToleranceFrames)
      << "first heard in frame " << heardFrame << " (" << seconds << " s), the music started in frame " << musicFrame;
}

INSTANTIATE_TEST_SUITE_P(
    Cards, VideoSound,
    ::testing::Values(SoundAlignment{"UltrasoundLossless", "240,3,3,5,5", nullptr, true, "run.mkv", 0, 0},
                      SoundAlignment{"BlasterLossless", nullptr, "A220 I7 D1 T1", true, "run.mkv", 0, 0},
                      SoundAlignment{"UltrasoundShareable", "240,3,3,5,5", nullptr, false, "run.mp4", 1, 64}),
    [](const ::testing::TestParamInfo<SoundAlignment>& info) { return std::string(info.param.Name); });

// At 60 frames a second the sound keeps its own time: the first audible sample falls in the
// output frame that first shows the machine frame the music started in, or in the one before
// (the picture of a moment shows at the start of the frame that holds it).
TEST(VideoSound60, TheFirstAudibleSampleFallsWithinAFrameOfItsPicture) {
  ASSERT_EQ(std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null"), 0)
      << "ffmpeg and ffprobe are needed (apt-get install ffmpeg)";
  music_fixtures::CardEnvironment card("240,3,3,5,5", nullptr);
  MusicStartWatch host;
  host.Keys.Add(ScriptedKey{0x01, 0});
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  settings.Seeded = true;
  settings.Seed = Seed;
  pc::RunProgram(IntroMain, host, settings);
  const uint64_t MusicStartDots = host.MusicStartDots;
  ASSERT_GT(MusicStartDots, 0u) << "the music never started";
  const uint64_t musicFrame = MusicStartDots / pc::DotsPerFrame;
  const FrameRate sixty{60, 1};
  uint64_t shownIn = 0;  // the first video frame that shows the music's machine frame
  while (MachineFrameOf(shownIn, sixty) < musicFrame) ++shownIn;

  const music_fixtures::ScratchFolder scratch;
  const std::string video = scratch.Path() + "/run.mkv";
  const std::string command = std::string("cd '") + ROVURUVA_RUN_DIR +
                              "' && ULTRASND=240,3,3,5,5 BLASTER= ./rovuruva-capture --quiet --press esc@0 --seed " +
                              std::to_string(Seed) + " --size 320x240 --fps 60 --lossless --video '" + video + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const int Rate = std::atoi(Output("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate "
                                    "-of csv=p=0 '" + video + "'").c_str());
  ASSERT_GT(Rate, 8000);
  const std::string pcm = Output("ffmpeg -v error -i '" + video + "' -map 0:a:0 -ac 1 -f s16le -acodec pcm_s16le -");
  int64_t first = -1;
  for (size_t i = 0; i + 1 < pcm.size() && first < 0; i += 2)
    if (static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | static_cast<uint8_t>(pcm[i + 1]) << 8) != 0)
      first = static_cast<int64_t>(i / 2);
  ASSERT_GE(first, 0) << "the track is silent";
  const double heard = static_cast<double>(first) / Rate, seen = shownIn / 60.0;
  EXPECT_GT(heard, seen - 1.0 / 60) << "heard " << heard << " s, seen " << seen << " s";
  EXPECT_LT(heard, seen + 1.0 / 60) << "heard " << heard << " s, seen " << seen << " s";
}

}  // namespace
