// The capture tool's subtitles as a viewer gets them: the sidecar file in the format its name
// asks for, and the same cues as the video's own subtitle track, in English and off until the
// viewer turns it on, whichever container the video is; the credits' cues last while the
// video holds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/music_fixtures.h"
#include "tests/tool_process.h"

namespace {

using music_fixtures::ScratchFolder;

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A cue's text as a player shows it: lines without their outer spaces, ends of line as '\n'.
std::string Shown(const std::string& text) {
  std::string out, line;
  auto flush = [&] {
    const size_t first = line.find_first_not_of(' '), last = line.find_last_not_of(' ');
    out += first == std::string::npos ? "" : line.substr(first, last - first + 1);
    line.clear();
  };
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      flush();
      out += '\n';
    } else {
      line += c;
    }
  }
  flush();
  return out;
}

// SubRip cues as (start in milliseconds, text as shown).
std::vector<std::pair<long, std::string>> Cues(const std::string& srt) {
  std::vector<std::pair<long, std::string>> cues;
  size_t at = 0;
  while (at < srt.size()) {
    size_t end = srt.find("\n\n", at);
    size_t gap = 2;
    if (const size_t crlf = srt.find("\r\n\r\n", at); crlf != std::string::npos && crlf < end) {
      end = crlf;
      gap = 4;
    }
    if (end == std::string::npos) end = srt.size();
    const std::string block = srt.substr(at, end - at);
    const size_t times = block.find(" --> ");
    if (times != std::string::npos && times >= 12) {
      const std::string t = block.substr(times - 12, 12);  // HH:MM:SS,mmm
      const long ms = ((std::stol(t.substr(0, 2)) * 60 + std::stol(t.substr(3, 2))) * 60 + std::stol(t.substr(6, 2))) * 1000 +
                      std::stol(t.substr(9, 3));
      const size_t text = block.find('\n', times);
      cues.emplace_back(ms, Shown(text == std::string::npos ? "" : block.substr(text + 1)));
    }
    at = end + gap;
  }
  return cues;
}

ToolResult Capture(const ScratchFolder& scratch, std::vector<std::string> arguments) {
  ToolCall call;
  call.Arguments = std::move(arguments);
  call.Arguments.push_back("--quiet");
  call.Folder = ROVURUVA_RUN_DIR;
  call.Scratch = scratch.Path();
  call.Environment = {{"ULTRASND", "240,3,3,5,5"}, {"BLASTER", ""}};
  return RunTool(std::string(ROVURUVA_RUN_DIR) + "/rovuruva-capture", call);
}

TEST(SubtitleFiles, TheFileNameChoosesTheFormatAndOthersAreRefused) {
  const ScratchFolder scratch;
  const std::string srt = scratch.Path() + "/run.srt", vtt = scratch.Path() + "/run.VTT";
  ASSERT_EQ(Capture(scratch, {"--press", "esc@1200", "--subtitles", srt}).ExitCode, 0);
  ASSERT_EQ(Capture(scratch, {"--press", "esc@1200", "--subtitles", vtt}).ExitCode, 0);
  const std::string subrip = FileText(srt), webvtt = FileText(vtt);
  // Esc during page 4's swarm: pages 1 to 3, page 4 in three parts and the credits in four.
  EXPECT_EQ(CountOf(subrip, " --> "), 10u) << subrip;
  EXPECT_EQ(subrip.rfind("1\n00:00:", 0), 0u) << subrip;
  EXPECT_EQ(webvtt.rfind("WEBVTT\n\n00:00:", 0), 0u) << webvtt;
  EXPECT_EQ(CountOf(webvtt, " --> "), 10u) << webvtt;
  EXPECT_NE(subrip.find("HELLO, YOU SCENERS!\nMEET KALMO, 3 DUDES"), std::string::npos) << subrip;

  const ToolResult refused = Capture(scratch, {"--subtitles", scratch.Path() + "/run.txt"});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_NE(refused.Err.find("--subtitles"), std::string::npos) << refused.Err;
}

struct TrackCase {
  const char* Name;
  const char* File;
  const char* Codec;
};

class SubtitleTrack : public testing::TestWithParam<TrackCase> {};

TEST_P(SubtitleTrack, CarriesTheSidecarsCuesInEnglishOffUntilTurnedOn) {
  if (Output("command -v ffmpeg").empty()) GTEST_SKIP() << "no ffmpeg";
  const ScratchFolder scratch;
  const std::string video = scratch.Path() + "/" + GetParam().File, srt = scratch.Path() + "/run.srt";
  const ToolResult run =
      Capture(scratch, {"--press", "esc@1200", "--size", "320x240", "--video", video, "--subtitles", srt});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string streams = Output("ffprobe -v error -select_streams s -show_entries "
                                     "stream=codec_name:stream_tags=language:stream_disposition=default "
                                     "-of default=nw=1 '" + video + "'");
  EXPECT_NE(streams.find(std::string("codec_name=") + GetParam().Codec), std::string::npos) << streams;
  EXPECT_NE(streams.find("TAG:language=eng"), std::string::npos) << streams;
  EXPECT_NE(streams.find("DISPOSITION:default=0"), std::string::npos) << streams;
  EXPECT_EQ(streams.find("DISPOSITION:default=1"), std::string::npos) << streams;
  // The track read back as SubRip says what the sidecar says, cue for cue, at the same moment
  // to within a frame (a container may shift its tracks together by a codec's delay).
  const auto track = Cues(Output("ffmpeg -v error -i '" + video + "' -map 0:s:0 -f srt -"));
  const auto sidecar = Cues(FileText(srt));
  ASSERT_EQ(sidecar.size(), 10u);
  ASSERT_EQ(track.size(), sidecar.size());
  for (size_t i = 0; i < sidecar.size(); ++i) {
    EXPECT_EQ(track[i].second, sidecar[i].second) << "cue " << i + 1;
    EXPECT_NEAR(track[i].first, sidecar[i].first, 15) << "cue " << i + 1;
  }
  EXPECT_EQ(sidecar[0].first, 5864) << "page 1 is legible from frame 411";
  // The credits' last cue lasts to the end of the video, the five seconds held included.
  const auto picture = Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                              video + "'");
  const std::string srtText = FileText(srt);
  const std::string lastEnd = srtText.substr(srtText.rfind(" --> ") + 5, 12);
  const double end = std::stod(lastEnd.substr(6, 2)) + std::stod(lastEnd.substr(9, 3)) / 1000 +
                     60 * std::stod(lastEnd.substr(3, 2));
  EXPECT_NEAR(end, std::stod(picture), 0.02) << lastEnd << " against " << picture;
  EXPECT_EQ(srtText.find("\xE2\x96"), std::string::npos) << "no block art";
}

INSTANTIATE_TEST_SUITE_P(Containers, SubtitleTrack,
                         testing::Values(TrackCase{"Mp4", "run.mp4", "mov_text"},
                                         TrackCase{"Matroska", "run.mkv", "subrip"},
                                         TrackCase{"WebM", "run.webm", "webvtt"}),
                         [](const testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.Name); });

}  // namespace
