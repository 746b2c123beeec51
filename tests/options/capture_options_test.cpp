// The capture tool's command line: what it takes, what it refuses and in which words, and
// whether the run will end by itself.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <functional>

#include "host/headless/capture_options.h"
#include "tests/music_fixtures.h"

namespace {

using Action = CommandLine::Action;
using Check = std::function<bool(const CaptureOptions&)>;

// One command line and the verdict expected of it. Said is looked at for Refused and Holds for
// Run, so a row fills in the one that belongs to its action; Help and Version rows need neither.
struct Case {
  std::vector<std::string> Arguments;
  Action What;
  const char* Said;  // with Refused: a part of the line
  // The rows pass lambdas taking auto&, which becomes const CaptureOptions& when std::function
  // calls them. One made from nullptr tests false, and the loop asks that first, because calling
  // an empty one throws.
  Check Holds;       // with Run: what the options must say (nullptr: nothing more)
};

// Makes the label under which a failing row is reported. Nothing is quoted, so an argument with a
// blank in it reads like two; the text is for people and is not parsed again.
std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += (text.empty() ? "" : " ") + a;
  return text;
}

// Exactly one key must have been read. The size is asked first, so that Keys[0] is not touched
// when the list is empty. The code is that of the press; the release does not appear in Keys.
bool KeyIs(const CaptureOptions& o, uint8_t code, uint32_t retrace) {
  return o.Keys.size() == 1 && o.Keys[0].MakeCode == code && o.Keys[0].Retrace == retrace;
}

// Measures the picture and not the frame around it. The two part ways with --frame 16:9, where the
// rows look at FrameWidth as well.
bool SizeIs(const CaptureOptions& o, int width, int height) {
  return o.Video.Width == width && o.Video.Height == height;
}

// Limits come as neighbours, one taken and one refused: retrace 4294967295 and 4294967296, a hold
// of 3600 and of 3600.01 seconds, 10000:59.99 and 10001:00. Whoever moves a limit has to move both
// rows. The sizes 7688x5766 and 99992x74994 are true 4:3 with even sides, so that nothing but the
// upper limit can refuse them, and 4294967296 as a width would wrap to 0 in 32 bits.
TEST(CaptureCommandLine, TakesRefusesAndNamesTheOption) {
  // At 70.086 frames a second, 5 s is 350.4 frames, so 351; 2.5 s is 175.2, so 176; 0.01 s is 0.7,
  // so 1. An hour at the rounded 70.086 would come to 252310, so the expected 252311 holds the
  // count to the exact rate. With 16:9 the height rules: 2160 gives a frame 3840 wide around a 4:3
  // picture of 2880. For a height of 480 the frame would be 853.3 wide and becomes the even 854.
  // The time 1:02.50 is 62.5 s, or 6250 centiseconds.
  const std::vector<Case> cases = {
      // Help and version answer at once, whatever else follows.
      {{"--help"}, Action::Help, "", nullptr},
      {{"-h"}, Action::Help, "", nullptr},
      {{"--version"}, Action::Version, "", nullptr},
      {{"--press", "esc@5", "--version"}, Action::Version, "", nullptr},
      {{"--version=2"}, Action::Refused, "--version takes no value", nullptr},
      // Unknown options and missing values are told apart.
      {{"--foo"}, Action::Refused, "unknown option --foo", nullptr},
      {{"-x"}, Action::Refused, "unknown option -x", nullptr},
      {{"stray"}, Action::Refused, "unexpected argument 'stray'", nullptr},
      {{"--press"}, Action::Refused, "--press needs a value", nullptr},
      {{"--trace"}, Action::Refused, "--trace needs a value", nullptr},
      {{"--stop-after", "5", "--video"}, Action::Refused, "--video needs a value", nullptr},
      {{"--trace="}, Action::Refused, "--trace takes a file name, not an empty value", nullptr},
      // Key names in any case; retraces to the top of 32 bits and no further.
      {{"--press", "ESC@300"}, Action::Run, "", [](auto& o) { return KeyIs(o, 0x01, 300); }},
      {{"--press", "Space@7"}, Action::Run, "", [](auto& o) { return KeyIs(o, 0x39, 7); }},
      {{"--press", "Q@0"}, Action::Run, "", [](auto& o) { return KeyIs(o, 0x10, 0); }},
      {{"--press=enter@9"}, Action::Run, "", [](auto& o) { return KeyIs(o, 0x1C, 9); }},
      {{"--press", "esc@4294967295"}, Action::Run, "", [](auto& o) { return KeyIs(o, 0x01, 4294967295u); }},
      {{"--press", "esc@4294967296"}, Action::Refused, "--press takes KEY@N", nullptr},
      {{"--press", "esc@00000000001"}, Action::Refused, "not 'esc@00000000001'", nullptr},
      {{"--press", "tab@3"}, Action::Refused, "--press takes KEY@N", nullptr},
      {{"--press", "esc@-1"}, Action::Refused, "--press takes KEY@N", nullptr},
      // A key without its retrace, or a retrace without its key, is no key at all.
      {{"--press", "esc@"}, Action::Refused, "--press takes KEY@N", nullptr},
      {{"--press", "@5"}, Action::Refused, "--press takes KEY@N", nullptr},
      {{"--press", "esc"}, Action::Refused, "--press takes KEY@N", nullptr},
      {{"--press", "esc@ 5"}, Action::Refused, "--press takes KEY@N", nullptr},
      {{"--stop-after", "0"}, Action::Refused, "--stop-after takes a number of retraces from 1", nullptr},
      {{"--stop-after", "4294967296"}, Action::Refused, "not '4294967296'", nullptr},
      {{"--stop-after", "4294967295"}, Action::Run, "", [](auto& o) { return o.StopAfter == 4294967295u; }},
      {{"--seed", "-1"}, Action::Refused, "--seed takes a number", nullptr},
      {{"--seed", "12"}, Action::Run, "", [](auto& o) { return o.Seeded && o.Seed == 12; }},
      // Shots by retrace or at the end.
      {{"--shot", "40:a.png", "--shot", "end:b.png"}, Action::Run, "",
       [](auto& o) { return o.Shots.at(40) == "a.png" && o.EndShot == "b.png"; }},
      {{"--shot", "end:"}, Action::Refused, "--shot takes N:FILE.png or end:FILE.png", nullptr},
      {{"--shot", "later:a.png"}, Action::Refused, "--shot takes N:FILE.png or end:FILE.png", nullptr},
      {{"--shot", "4294967296:a.png"}, Action::Refused, "--shot takes N:FILE.png", nullptr},
      // Frame sizes: 4:3, even, 320x240 to 7680x5760.
      {{"--video", "a.mp4", "--size", "7680x5760"}, Action::Run, "", [](auto& o) { return SizeIs(o, 7680, 5760); }},
      {{"--video", "a.mp4", "--size", "320\u00d7240"}, Action::Run, "", [](auto& o) { return SizeIs(o, 320, 240); }},
      {{"--video", "a.mp4", "--size", "7688x5766"}, Action::Refused, "from 320x240 to 7680x5760", nullptr},
      {{"--video", "a.mp4", "--size", "99992x74994"}, Action::Refused, "--size takes", nullptr},
      {{"--video", "a.mp4", "--size", "4294967296x3221225472"}, Action::Refused, "--size takes", nullptr},
      {{"--video", "a.mp4", "--size", "316x237"}, Action::Refused, "--size takes", nullptr},
      {{"--video", "a.mp4", "--size", "1280x720"}, Action::Refused, "--size takes", nullptr},
      // The container follows the extension, in any case; anything else is refused at once.
      {{"--video", "a.mp4"}, Action::Run, "", [](auto& o) { return o.Video.Container == VideoContainer::Mp4; }},
      {{"--video", "dir.d/A.MOV"}, Action::Run, "",
       [](auto& o) { return o.Video.Container == VideoContainer::QuickTime; }},
      {{"--video", "a.mkv", "--lossless"}, Action::Run, "",
       [](auto& o) { return o.Video.Container == VideoContainer::Matroska && o.Video.Lossless; }},
      {{"--video", "a.webm"}, Action::Run, "", [](auto& o) { return o.Video.Container == VideoContainer::WebM; }},
      {{"--video", "a.avi"}, Action::Refused, "--video a.avi: unknown extension .avi", nullptr},
      {{"--video", "dir.d/a"}, Action::Refused, "--video dir.d/a: the name has no extension", nullptr},
      {{"--video", ".mp4"}, Action::Refused, "the name has no extension", nullptr},
      {{"--video", "a.mp4", "--lossless"}, Action::Refused, "--lossless writes Matroska: name the file .mkv", nullptr},
      {{"--lossless"}, Action::Refused, "--lossless goes with --video FILE", nullptr},
      // The final screen held after the end: five seconds unless told, whole frames rounded up.
      {{"--video", "a.mp4"}, Action::Run, "", [](auto& o) { return o.Video.HoldFrames == 351; }},
      {{"--video", "a.mp4", "--hold", "0"}, Action::Run, "", [](auto& o) { return o.Video.HoldFrames == 0; }},
      {{"--video", "a.mp4", "--hold", "2.5"}, Action::Run, "", [](auto& o) { return o.Video.HoldFrames == 176; }},
      {{"--video", "a.mp4", "--hold=0.01"}, Action::Run, "", [](auto& o) { return o.Video.HoldFrames == 1; }},
      {{"--video", "a.mp4", "--hold", "3600"}, Action::Run, "", [](auto& o) { return o.Video.HoldFrames == 252311; }},
      {{"--video", "a.mp4", "--hold", "3600.01"}, Action::Refused, "--hold takes seconds from 0 to 3600", nullptr},
      {{"--video", "a.mp4", "--hold", "-1"}, Action::Refused, "--hold takes seconds", nullptr},
      {{"--video", "a.mp4", "--hold", "1.234"}, Action::Refused, "not '1.234'", nullptr},
      {{"--video", "a.mp4", "--hold", "5."}, Action::Refused, "not '5.'", nullptr},
      {{"--hold", "5"}, Action::Refused, "--hold goes with --video FILE", nullptr},
      // Rates, shapes and sizes for uploads.
      {{"--video", "a.mp4"}, Action::Run, "",
       [](auto& o) { return o.Video.Rate.IsMachines() && o.Video.FrameWidth == 1280 && SizeIs(o, 1280, 960); }},
      {{"--video", "a.mp4", "--fps", "60"}, Action::Run, "", [](auto& o) { return o.Video.Rate.Numerator == 60; }},
      {{"--video", "a.mp4", "--fps", "30", "--blend"}, Action::Run, "",
       [](auto& o) { return o.Video.Rate.Numerator == 30 && o.Video.Blend; }},
      {{"--video", "a.mp4", "--fps", "70.086"}, Action::Run, "", [](auto& o) { return o.Video.Rate.IsMachines(); }},
      {{"--video", "a.mp4", "--fps", "24"}, Action::Refused, "--fps takes 70.086, 60, 50 or 30, not '24'", nullptr},
      {{"--video", "a.mp4", "--fps", "70"}, Action::Refused, "--fps takes 70.086, 60, 50 or 30", nullptr},
      {{"--video", "a.mp4", "--blend"}, Action::Refused, "--blend mixes frames for a lower --fps", nullptr},
      {{"--fps", "60"}, Action::Refused, "--fps goes with --video FILE", nullptr},
      {{"--video", "a.mp4", "--frame", "16:9", "--size", "2160p"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 2880, 2160) && o.Video.FrameWidth == 3840; }},
      {{"--video", "a.mp4", "--frame", "16:9"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 1440, 1080) && o.Video.FrameWidth == 1920; }},
      {{"--video", "a.mp4", "--size", "1440p"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 1920, 1440) && o.Video.FrameWidth == 1920; }},
      {{"--video", "a.mp4", "--frame", "16:9", "--size", "640x480"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 640, 480) && o.Video.FrameWidth == 854; }},
      {{"--video", "a.mp4", "--frame", "21:9"}, Action::Refused, "--frame takes 4:3 or 16:9, not '21:9'", nullptr},
      {{"--video", "a.mp4", "--size", "720p"}, Action::Refused, "or 1080p, 1440p or 2160p", nullptr},
      {{"--frame", "16:9"}, Action::Refused, "--frame goes with --video FILE", nullptr},
      // Stretches by retrace or time; animated pictures by extension.
      {{"--video", "a.mp4", "--from", "600", "--to", "1:02.50"}, Action::Run, "",
       [](auto& o) { return o.ClipFrom.IsRetrace && o.ClipFrom.Retrace == 600 && !o.ClipTo.IsRetrace &&
                            o.ClipTo.Centiseconds == 6250; }},
      {{"--video", "a.mp4", "--from", "0:05"}, Action::Run, "", [](auto& o) { return o.ClipFrom.Centiseconds == 500; }},
      {{"--video", "a.mp4", "--from", "900", "--to", "800"}, Action::Refused, "--from must come before --to", nullptr},
      {{"--video", "a.mp4", "--from", "0:09", "--to", "0:08.99"}, Action::Refused, "--from must come before --to", nullptr},
      {{"--video", "a.mp4", "--from", "1:60"}, Action::Refused, "--from takes a retrace", nullptr},
      {{"--video", "a.mp4", "--from", "10000:59.99"}, Action::Run, "",
       [](auto& o) { return o.ClipFrom.Centiseconds == 10000ull * 6000 + 5999; }},
      {{"--video", "a.mp4", "--from", "10001:00"}, Action::Refused, "--from takes a retrace", nullptr},
      {{"--video", "a.mp4", "--to", "1:5"}, Action::Refused, "--to takes a retrace", nullptr},
      {{"--video", "a.mp4", "--to", "0:05.123"}, Action::Refused, "--to takes a retrace", nullptr},
      {{"--from", "5"}, Action::Refused, "--from goes with --video FILE", nullptr},
      {{"--video", "a.gif"}, Action::Run, "",
       [](auto& o) { return o.Video.Container == VideoContainer::Gif && SizeIs(o, 640, 480) &&
                            o.Video.Rate.Numerator == 50 && o.Video.HoldFrames == 0; }},
      {{"--video", "a.GIF", "--fps", "30", "--size", "320x240"}, Action::Run, "",
       [](auto& o) { return o.Video.Rate.Numerator == 30 && SizeIs(o, 320, 240); }},
      {{"--video", "a.gif", "--fps", "60"}, Action::Refused, "whole hundredths of a second", nullptr},
      {{"--video", "a.webp", "--fps", "60"}, Action::Run, "",
       [](auto& o) { return o.Video.Container == VideoContainer::AnimatedWebP; }},
      {{"--video", "a.apng"}, Action::Run, "", [](auto& o) { return o.Video.Container == VideoContainer::AnimatedPng; }},
      {{"--video", "a.gif", "--lossless"}, Action::Refused, "--lossless writes Matroska", nullptr},
      {{"--video", "a.mp4", "--scaler", "crt"}, Action::Run, "", [](auto& o) { return o.Video.Scaler == Scaling::Crt; }},
      {{"--video", "a.mkv", "--scaler=crt-mask"}, Action::Run, "",
       [](auto& o) { return o.Video.Scaler == Scaling::CrtMask; }},
      {{"--video", "a.mp4", "--scaler", "integer"}, Action::Run, "",
       [](auto& o) { return o.Video.Scaler == Scaling::Integer; }},
      {{"--video", "a.mp4"}, Action::Run, "", [](auto& o) { return o.Video.Scaler == Scaling::Sharp; }},
      {{"--video", "a.mp4", "--scaler", "smooth"}, Action::Refused,
       "--scaler takes sharp, integer, nearest, crt or crt-mask, not 'smooth'", nullptr},
      {{"--scaler", "crt"}, Action::Refused, "--scaler goes with --video FILE", nullptr},
      // Without a video, --size and --scaler shape the shots; the shots are the screen's own
      // otherwise, also beside a video.
      {{"--shot", "5:a.png", "--size", "1280x960", "--scaler", "crt"}, Action::Run, "",
       [](auto& o) {
         // 1280x960 is also the size a video gets when none is given, so these numbers alone would
         // not prove that --size was read. The 1440p row below does that, with 1440 * 4 / 3 =
         // 1920.
         return o.ShotSize.Scaled && o.ShotSize.Width == 1280 && o.ShotSize.Height == 960 &&
                o.ShotSize.Scaler == Scaling::Crt;
       }},
      {{"--shot", "end:a.png", "--size", "1440p"}, Action::Run, "",
       [](auto& o) { return o.ShotSize.Scaled && o.ShotSize.Width == 1920 && o.ShotSize.Height == 1440; }},
      {{"--shot", "5:a.png", "--scaler", "nearest"}, Action::Run, "",
       [](auto& o) { return o.ShotSize.Scaled && o.ShotSize.Width == 1280 && o.ShotSize.Scaler == Scaling::Nearest; }},
      {{"--shot", "5:a.png"}, Action::Run, "", [](auto& o) { return !o.ShotSize.Scaled; }},
      {{"--shot", "5:a.png", "--video", "a.mp4", "--size", "640x480"}, Action::Run, "",
       [](auto& o) { return !o.ShotSize.Scaled && o.Video.Width == 640; }},
      {{"--size", "640x480", "--trace", "t.jsonl"}, Action::Refused, "--size goes with --video FILE or --shot", nullptr},
      {{"--video", "a.gif", "--scaler", "crt"}, Action::Refused, "an animated picture keeps the screen's own colours",
       nullptr},
      {{"--until", "sometimes"}, Action::Refused, "--until takes end or never, not 'sometimes'", nullptr},
      {{"--quiet", "--trace", "t.jsonl"}, Action::Run, "",
       [](auto& o) { return !o.Progress && o.Trace == "t.jsonl"; }},
      // A preset's options come first; those given win wherever they stand.
      {{"--preset", "upload", "--video", "a.mp4"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 2880, 2160) && o.Video.Rate.Numerator == 60 && !o.Video.Blend &&
                            o.Video.HoldFrames == 701 && !o.Video.Lossless; }},
      {{"--fps", "30", "--video", "a.mp4", "--preset=upload", "--size", "1280x960"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 1280, 960) && o.Video.Rate.Numerator == 30 && o.Video.HoldFrames == 701; }},
      {{"--preset", "master", "--video", "a.mkv"}, Action::Run, "",
       [](auto& o) { return SizeIs(o, 1600, 1200) && o.Video.Rate.IsMachines() && o.Video.Lossless; }},
      {{"--preset", "master", "--video", "a.mp4"}, Action::Refused, "--lossless writes Matroska", nullptr},
      {{"--preset", "upload"}, Action::Refused, "--preset goes with --video FILE", nullptr},
      {{"--preset", "youtube", "--video", "a.mp4"}, Action::Refused, "--preset takes upload or master, not 'youtube'",
       nullptr},
      {{"--preset", "upload", "--video", "a.gif"}, Action::Refused, "--preset goes with a video", nullptr},
      // Chapters, a thumbnail and the loudness.
      {{"--chapters", "c.txt"}, Action::Refused, "--chapters goes with --video FILE", nullptr},
      {{"--video", "a.webp", "--chapters", "c.txt"}, Action::Refused, "an animated picture has no chapters", nullptr},
      {{"--video", "a.mkv", "--chapters", "c.txt"}, Action::Run, "", [](auto& o) { return o.Chapters == "c.txt"; }},
      {{"--thumbnail", "t.PNG"}, Action::Run, "",
       [](auto& o) { return o.Thumbnail == "t.PNG" && !o.ThumbnailJpeg && !o.ThumbnailAt.Given; }},
      {{"--thumbnail", "t.jpeg", "--thumbnail-at", "1:02.50", "--scaler", "crt"}, Action::Run, "",
       [](auto& o) { return o.ThumbnailJpeg && o.ThumbnailAt.Centiseconds == 6250 && o.Video.Scaler == Scaling::Crt; }},
      {{"--thumbnail", "t.gif"}, Action::Refused, "--thumbnail takes a file name ending in .png or .jpg", nullptr},
      {{"--thumbnail", ".png"}, Action::Refused, "--thumbnail takes a file name ending in .png or .jpg", nullptr},
      {{"--thumbnail-at", "600"}, Action::Refused, "--thumbnail-at goes with --thumbnail FILE", nullptr},
      {{"--thumbnail", "t.png", "--thumbnail-at", "soon"}, Action::Refused, "--thumbnail-at takes a retrace", nullptr},
      {{"--video", "a.mp4", "--loudness", "-14"}, Action::Run, "",
       [](auto& o) { return o.LoudnessGiven && o.Loudness == -14; }},
      {{"--video", "a.mp4", "--loudness", "-23.5"}, Action::Run, "", [](auto& o) { return o.Loudness == -23.5; }},
      {{"--video", "a.mp4", "--loudness", "0"}, Action::Run, "", [](auto& o) { return o.Loudness == 0; }},
      {{"--loudness", "-14"}, Action::Refused, "--loudness goes with --video FILE", nullptr},
      {{"--video", "a.gif", "--loudness", "-14"}, Action::Refused, "no sound", nullptr},
      {{"--video", "a.mp4", "--loudness", "14"}, Action::Refused, "from -70 to 0", nullptr},
      {{"--video", "a.mp4", "--loudness", "-71"}, Action::Refused, "from -70 to 0", nullptr},
      {{"--video", "a.mp4", "--loudness", "-14dB"}, Action::Refused, "from -70 to 0", nullptr},
      {{"--video", "a.mp4", "--loudness", "-14."}, Action::Refused, "from -70 to 0", nullptr},
  };
  for (const Case& c : cases) {
    // The rows share one loop and so one source line; the trace adds the command line to any
    // failure reported in this round.
    SCOPED_TRACE(Joined(c.Arguments));
    const CommandLine line = ReadCaptureCommandLine(c.Arguments);
    // An EXPECT, so that one wrong row does not keep the later ones from running. The error is
    // printed because an unexpected refusal explains itself there.
    EXPECT_EQ(line.What, c.What) << line.Error;
    if (c.What == Action::Refused) {
      // Said may be a fragment from anywhere in the message. Rows that test the same refusal again
      // give a short piece, so a change of wording breaks few of them.
      EXPECT_NE(line.Error.find(c.Said), std::string::npos) << line.Error;
      EXPECT_EQ(line.Error.find('\n'), std::string::npos) << "one line";
    }
    // The action asked about is the one that came back, not the one expected: the options of a
    // refused line mean nothing, and the comparison above has already reported it.
    if (c.Holds && line.What == Action::Run) {
      EXPECT_TRUE(c.Holds(line.Options));
    }
  }
}

TEST(CaptureCommandLine, EndsByItselfUnlessSomethingElseEndsIt) {
  // Without --until, the run ends by itself unless an Esc press or --stop-after is given to end
  // it. An explicit --until end keeps that ending beside either of them. Of two --until the later
  // wins: end followed by never gives never.
  const struct {
    std::vector<std::string> Arguments;
    bool Ends;
  } cases[] = {
      {{}, true},
      {{"--video", "a.mp4"}, true},
      {{"--press", "space@5"}, true},  // only Esc ends the presentation
      {{"--press", "ESC@5"}, false},
      {{"--stop-after", "10"}, false},
      {{"--until", "end", "--stop-after", "10"}, true},  // whichever comes first
      {{"--until", "end", "--press", "esc@9"}, true},
      {{"--until", "never"}, false},
      {{"--until", "end", "--until", "never"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.Arguments));
    const CommandLine line = ReadCaptureCommandLine(c.Arguments);
    // An ASSERT here, unlike in the table above: EndsByItself would be asked about options that
    // were never completed if the line had been refused.
    ASSERT_EQ(line.What, Action::Run) << line.Error;
    EXPECT_EQ(EndsByItself(line.Options), c.Ends);
  }
}

// A run that nothing ends would never finish a file that grows with it or waits for its end:
// each of those is refused with --until never alone, and taken once something ends the run.
TEST(CaptureCommandLine, AnOutputThatNeedsAnEndIsRefusedWhenNothingEndsTheRun) {
  // The scripts have to be real files, because the verdict on --run depends on what is in them:
  // the two differ in one key line, and one is taken where the other is refused. The folder is
  // declared before anything that uses it and goes away when the test ends.
  music_fixtures::ScratchFolder scratch;
  const std::string withEsc = scratch.Path() + "/esc.run", withoutEsc = scratch.Path() + "/space.run";
  // A key line holds the retrace and the code in hex. 39 is the space bar's press and B9, which is
  // 39 + 80, its release four retraces later; 01 is the press of Esc. Esc has no release line, so
  // the press alone must count as an end. The stream is a temporary, destroyed at the end of the
  // statement, which closes the file before the command line is read.
  std::ofstream(withEsc) << "rovuruva-run 1\nseed 1\ncard none\nkey 900 39\nkey 904 B9\nkey 1200 01\n";
  // The same script without Esc. It does contain a key, so a check that merely asked whether the
  // script has keys would take it for an ending.
  std::ofstream(withoutEsc) << "rovuruva-run 1\nseed 1\ncard none\nkey 900 39\nkey 904 B9\n";
  const struct {
    std::vector<std::string> Output;
    // How the refusal names the output, which is not always what was typed: both forms of --shot
    // are given by their pattern, end:FILE or N:FILE, and the file name is left out.
    const char* Named;
  } outputs[] = {
      {{"--video", "a.mp4"}, "--video"},         {{"--video", "a.gif"}, "--video"},
      {{"--wav", "a.wav"}, "--wav"},             {{"--trace", "a.jsonl"}, "--trace"},
      {{"--text", "a.bin"}, "--text"},           {{"--subtitles", "a.srt"}, "--subtitles"},
      {{"--shot", "end:a.png"}, "--shot end:FILE"}, {{"--shot", "100:a.png"}, "--shot N:FILE"},
  };
  // The first three rows leave the run without an end, the others give it one. What counts is that
  // an end exists, not when it comes: retrace 4294967295 is nearly two years away at 70.086 a
  // second and still makes the output acceptable. esc@0 guards against reading retrace 0 as "no
  // key".
  const struct {
    std::vector<std::string> Ending;
    bool Ends;
  } endings[] = {
      {{"--until", "never"}, false},
      {{"--until", "never", "--press", "space@100"}, false},  // only Esc ends the presentation
      {{"--until", "never", "--run", withoutEsc}, false},
      {{"--until", "never", "--stop-after", "1"}, true},
      {{"--until", "never", "--stop-after", "4294967295"}, true},
      {{"--until", "never", "--press", "esc@0"}, true},
      {{"--until", "never", "--press", "esc@4294967295"}, true},
      {{"--until", "never", "--run", withEsc}, true},
      {{"--until", "end"}, true},
      {{}, true},
  };
  // Each output meets each ending, 8 * 10 = 80 command lines, of which 8 * 3 = 24 are refused. A
  // new kind of output that needs an end is covered by one more row in outputs.
  for (const auto& output : outputs)
    for (const auto& ending : endings) {
      // A copy, since the output is appended to it and the row is needed again for the next
      // output. The ending goes first, so --until never is read before the output it rules out; a
      // check made on meeting --until would find nothing to refuse yet.
      std::vector<std::string> arguments = ending.Ending;
      arguments.insert(arguments.end(), output.Output.begin(), output.Output.end());
      SCOPED_TRACE(Joined(arguments));
      const CommandLine line = ReadCaptureCommandLine(arguments);
      if (ending.Ends) {
        EXPECT_EQ(line.What, Action::Run) << line.Error;
      } else {
        EXPECT_EQ(line.What, Action::Refused);
        // The whole message is compared here, not a part of it: apart from the name in front it
        // has to be the same for every output.
        EXPECT_EQ(line.Error, std::string(output.Named) +
                                  " with --until never needs --stop-after N or --press esc@N: nothing else ends the run");
      }
    }
  // No output at all is no reason to refuse it. A shot at a retrace is taken on the way but
  // put in place only when the run ends: without an end it would never be there.
  EXPECT_EQ(ReadCaptureCommandLine({"--until", "never"}).What, Action::Run);
}

// Two times fall in their frames before anything runs: a stretch between two in one frame
// holds none and is refused in those words; one frame is the shortest taken.
TEST(CaptureCommandLine, AStretchOfOneFrameIsTakenAndOneOfNoneRefused) {
  // A time belongs to the frame found by multiplying by 70.086 and dropping the fraction. 0.01 s
  // is 0.70, still frame 0, and 0.02 s is 1.40, frame 1. So 0:00.00 to 0:00.01 is refused while
  // 0:00.01 to 0:00.02, just as long, is taken. A minute is 4205.16 and 1:00.01 is 4205.86, both
  // in frame 4205; 1:00.02 is 4206.56. Half a second is 35.04 and 0:00.51 is 35.74.
  const struct {
    const char* From;
    const char* To;
    // The message writes times with two decimals whatever was typed, so 0:00.5 comes back as
    // 0:00.50. Equal or reversed times get the other wording, even though equal ones share a frame
    // too.
    const char* Said;  // "" when taken
  } cases[] = {
      {"0:00.00", "0:00.01",
       "--from 0:00.00 and --to 0:00.01 both fall in frame 0: the stretch is shorter than one frame (1/70.086 s)"},
      {"0:00.00", "0:00.02", ""},
      {"0:00.01", "0:00.02", ""},
      {"1:00.00", "1:00.01", "--from 1:00.00 and --to 1:00.01 both fall in frame 4205: the stretch is shorter"},
      {"1:00.00", "1:00.02", ""},
      {"0:00.5", "0:00.51", "--from 0:00.50 and --to 0:00.51 both fall in frame 35"},
      {"0:00.50", "0:00.50", "--from must come before --to"},
      {"0:00.51", "0:00.50", "--from must come before --to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.From) + " " + c.To);
    // A GIF plays at 50 pictures a second unless told otherwise, yet the frames that decide here
    // are the machine's, 1/70.086 s long.
    const CommandLine line = ReadCaptureCommandLine({"--video", "a.gif", "--from", c.From, "--to", c.To});
    if (*c.Said) {
      EXPECT_EQ(line.What, Action::Refused);
      // Searching backwards from position 0 can match nowhere but at the start, so this asks
      // whether the error begins with Said. The first row spells out the whole sentence and the
      // others stop where it would repeat itself.
      EXPECT_EQ(line.Error.rfind(c.Said, 0), 0u) << line.Error;
    } else {
      EXPECT_EQ(line.What, Action::Run) << line.Error;
    }
  }
}

TEST(CaptureCommandLine, HelpTellsHowARunEnds) {
  const std::string help = CaptureUsage();
  // Phrases the help must contain, leaving the rest of its wording free. A phrase has to stand
  // there unbroken: wrapping the help inside "presses Esc once the last page's swarm has come to
  // rest" would fail this test. 7680x5760 is the limit the size rows test, so a new limit has to
  // change the help as well.
  for (const char* told : {"--until end|never", "presses Esc once the last page's swarm has come to rest",
                           "--version", "-h, --help", ".webm", "7680x5760"})
    EXPECT_NE(help.find(told), std::string::npos) << told;
}

// A key pressed near the top of the counter is released there, not at a retrace that wrapped.
TEST(KeyScript, AReleaseNeverWrapsToTheStart) {
  KeyScript keys;
  // The release is due four retraces after the press, and 0xFFFFFFFE + 4 is 2 in 32 bits. That is
  // where a wrapped release would turn up.
  keys.Add(ScriptedKey{0x01, 0xFFFFFFFEu});
  // Retraces 0 to 7 take in that 2 with some room on both sides.
  for (uint32_t retrace = 0; retrace < 8; ++retrace) EXPECT_TRUE(keys.CodesDueAt(retrace).empty()) << retrace;
  // The whole list is compared, so this also shows that no release is delivered together with the
  // press.
  EXPECT_EQ(keys.CodesDueAt(0xFFFFFFFEu), (std::vector<uint8_t>{0x01}));
  KeyScript early;
  // The counterpart, in a script of its own: away from the top the release does come, at 2 + 4 =
  // 6, as the press code with its high bit set, 0x01 + 0x80 = 0x81.
  early.Add(ScriptedKey{0x01, 2});
  EXPECT_EQ(early.CodesDueAt(6), (std::vector<uint8_t>{0x81}));
}

// A script's bytes as a run file holds them: each press and its release at their retraces,
// in the order a run delivers them (one at the top of the counter never released).
TEST(KeyScript, ItsBytesAreTheOnesItDelivers) {
  KeyScript keys;
  // Added out of order, so that the sorted list below is the script's work and not the test's.
  // space@40 and a@42 overlap: the space bar is released at 44, after the press of a at 42 and
  // before its release at 46. Merely listing each press with its release would get that wrong.
  for (const char* press : {"space@40", "esc@900", "a@42", "esc@0"}) {
    ScriptedKey key;
    // An ASSERT, because a key that was not parsed would go into the script with whatever it held
    // and spoil the comparisons further down.
    ASSERT_TRUE(ParseScriptedKey(press, key)) << press;
    keys.Add(key);
  }
  // Put in directly, next to the parsed ones, as the press whose release does not fit into 32
  // bits. It leaves an odd count: five presses and four releases make nine bytes.
  keys.Add(ScriptedKey{0x01, 0xFFFFFFFEu});
  const std::vector<std::pair<uint32_t, uint8_t>> expected = {
      {0, 0x01}, {4, 0x81}, {40, 0x39}, {42, 0x1E}, {44, 0xB9}, {46, 0x9E}, {900, 0x01}, {904, 0x81},
      {0xFFFFFFFEu, 0x01}};
  std::vector<std::pair<uint32_t, uint8_t>> got;
  // Turned into pairs, which can be compared with the expected list as a whole, order included.
  for (const LoggedKey& byte : keys.Bytes()) got.push_back({byte.Retrace, byte.Code});
  EXPECT_EQ(got, expected);
  // The same bytes are now asked for the other way, retrace by retrace as a run does. If Bytes and
  // CodesDueAt worked out releases differently, a run file would not repeat the run it was written
  // from.
  for (const auto& [retrace, code] : expected) {
    const std::vector<uint8_t> due = keys.CodesDueAt(retrace);
    // Looks for the code among those due instead of comparing the list, since bytes of several
    // keys may fall on one retrace.
    EXPECT_NE(std::find(due.begin(), due.end(), code), due.end()) << retrace;
  }
}

}  // namespace
