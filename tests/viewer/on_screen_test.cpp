// The on-screen display's model: the message each action leaves with the viewer's state after
// it, how long messages and the bar stay, and the bar's span, its text and the frame a point
// along it means.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/common/watching/on_screen.h"
#include "host/common/watching/replay_session.h"
#include "host/common/watching/viewer.h"
#include "pc/host.h"

namespace {

// 701 frames of 70.086 a second: 10.002 seconds.
constexpr uint32_t TenSeconds = 701;

ViewerState State(bool paused, uint32_t frame, int page, int volume = 100, bool muted = false,
                  std::string status = "", bool seeking = false) {
  ViewerState s;
  s.Paused = paused;
  s.Frame = frame;
  s.Page = page;
  s.Volume = volume;
  s.Muted = muted;
  s.Status = std::move(status);
  s.Seeking = seeking;
  s.Length = 9000;
  return s;
}

TEST(OnScreen, EachActionSaysWhatItDid) {
  struct Case {
    ViewerAction Action;
    ViewerState After;
    const char* Message;
  };
  const Case cases[] = {
      {ViewerAction::Pause, State(true, 0, 0), "paused at 00:00.00"},
      {ViewerAction::Pause, State(true, TenSeconds, 3), "paused at 00:10.00, page 3 of 30"},
      {ViewerAction::Pause, State(false, TenSeconds, 3), "playing from 00:10.00, page 3 of 30"},
      {ViewerAction::Step, State(true, 6 * TenSeconds + 1, 12), "paused at 01:00.02, page 12 of 30"},
      // Play after the end goes to the start: a seek, which tells once it has landed.
      {ViewerAction::Pause, State(false, 0, 0, 100, false, "", true), ""},
      {ViewerAction::Mute, State(false, 5, 0, 70, true), "sound off"},
      {ViewerAction::Mute, State(false, 5, 0, 70, false), "sound on, volume 70"},
      {ViewerAction::Louder, State(false, 5, 0, 80), "volume 80"},
      {ViewerAction::Quieter, State(false, 5, 0, 0), "volume 0"},
      {ViewerAction::Back, State(false, 5, 0, 100, false, "", true), ""},
      {ViewerAction::NextPage, State(false, 5, 0, 100, false, "", true), ""},
      {ViewerAction::Pictures,
       State(true, 5, 0, 100, false, "pictures rovuruva-000005.png and rovuruva-000005-640x480.png in /home/u/Pictures"),
       "picture saved: rovuruva-000005.png and rovuruva-000005-640x480.png in /home/u/Pictures"},
      {ViewerAction::Pictures,
       State(true, 5, 0, 100, false, "picture rovuruva-000005.png in /p; the window has no room for its own"),
       "picture saved: rovuruva-000005.png in /p; the window has no room for its own"},
      {ViewerAction::Pictures, State(true, 5, 0, 100, false, "no picture: /p/rovuruva-000005.png: Permission denied"),
       "no picture: /p/rovuruva-000005.png: Permission denied"},
      {ViewerAction::SaveRun, State(false, 5, 0, 100, false, "run rovuruva-run-000005.txt in /p"),
       "run saved: rovuruva-run-000005.txt in /p"},
      {ViewerAction::SaveRun, State(false, 5, 0, 100, false, "no run saved: /p: Read-only file system"),
       "no run saved: /p: Read-only file system"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActionMessage(c.Action, c.After), c.Message) << static_cast<int>(c.Action) << " " << c.After.Status;
  EXPECT_EQ(SeekLandingMessage(State(false, TenSeconds, 2)), "at 00:10.00, page 2 of 30");
  EXPECT_EQ(SeekLandingMessage(State(true, TenSeconds, 2)), "paused at 00:10.00, page 2 of 30");
}

// What shows when: a script of events on the wall clock and looks at moments after them.
TEST(OnScreen, MessagesFadeAfterTwoSecondsAndTheBarGoesTwoSecondsAfterTheLastCause) {
  OnScreen osd;
  EXPECT_EQ(osd.Message(0), "");
  EXPECT_FALSE(osd.BarShown(0)) << "nothing shows before anything happened";

  osd.Acted(ViewerAction::Pause, State(true, TenSeconds, 3), 1000);
  struct Look {
    double At;
    const char* Message;
    double Opacity;
    bool Bar;
  };
  const Look afterPause[] = {
      {1000, "paused at 00:10.00, page 3 of 30", 1, false}, {2990, "paused at 00:10.00, page 3 of 30", 1, false},
      {3000 + OnScreenFadeMs / 2, "paused at 00:10.00, page 3 of 30", 0.5, false},
      {3000 + OnScreenFadeMs, "", 0, false}, {60000, "", 0, false},
  };
  for (const Look& look : afterPause) {
    EXPECT_EQ(osd.Message(look.At), look.Message) << look.At;
    EXPECT_NEAR(osd.Opacity(look.At), look.Opacity, 0.01) << look.At;
    EXPECT_EQ(osd.BarShown(look.At), look.Bar) << look.At;
  }
  // The pause takes hold a frame on, and a step moves it: the message says the frame held,
  // and keeps its time to fade; once playing, it says no more.
  osd.Acted(ViewerAction::Pause, State(true, TenSeconds, 3), 4000);
  osd.Looked(State(true, TenSeconds + 70, 3), 4100);
  EXPECT_EQ(osd.Message(4200), "paused at 00:11.00, page 3 of 30");
  EXPECT_EQ(osd.Message(6000 + OnScreenFadeMs), "") << "a pause's message fades from the press";
  osd.Acted(ViewerAction::Pause, State(false, TenSeconds + 70, 3), 7000);
  osd.Looked(State(false, TenSeconds + 140, 3), 7100);
  EXPECT_EQ(osd.Message(7200), "playing from 00:11.00, page 3 of 30");

  // A seek: the bar while it is under way and two seconds after it landed; the landing's
  // message once it has, replacing the one before.
  osd.Acted(ViewerAction::Mute, State(false, 10, 0, 100, true), 10000);
  osd.Acted(ViewerAction::On, State(false, 2 * TenSeconds, 0, 100, true, "", true), 10100);
  EXPECT_EQ(osd.Message(10200), "sound off");
  EXPECT_TRUE(osd.BarShown(10200));
  osd.Looked(State(false, 2 * TenSeconds, 0, 100, true, "", true), 14000);  // a slow seek
  EXPECT_TRUE(osd.BarShown(15000)) << "still seeking";
  EXPECT_EQ(osd.Message(15000), "") << "the mute's message has faded meanwhile";
  osd.Looked(State(false, 2 * TenSeconds, 4), 15500);
  EXPECT_EQ(osd.Message(15600), "at 00:20.00, page 4 of 30");
  osd.Looked(State(false, 2 * TenSeconds + 9, 4), 15600);  // playing on: no new message
  EXPECT_EQ(osd.Message(17400), "at 00:20.00, page 4 of 30");
  EXPECT_TRUE(osd.BarShown(17400));
  EXPECT_FALSE(osd.BarShown(17600));

  // The pointer: the bar for two seconds after it last moved.
  osd.PointerMoved(20000);
  osd.PointerMoved(21000);
  EXPECT_TRUE(osd.BarShown(22900));
  EXPECT_FALSE(osd.BarShown(23100));
  // Held by a button, as long as it is held, then two seconds more.
  osd.Holding(true, 30000);
  EXPECT_TRUE(osd.BarShown(90000));
  osd.Holding(false, 90000);
  EXPECT_TRUE(osd.BarShown(91900));
  EXPECT_FALSE(osd.BarShown(92100));
  // A seek from the bar lands with its message as well.
  osd.SeekAsked(100000);
  osd.Looked(State(true, TenSeconds, 3), 100500);
  EXPECT_EQ(osd.Message(100600), "paused at 00:10.00, page 3 of 30");
}

TEST(OnScreen, TheBarSpansTheRunWithItsMarksAndTime) {
  ViewerState s = State(false, TenSeconds, 2);
  s.Length = 12 * TenSeconds;
  s.Marks = {100, 800, 1500};
  s.EscAt = 5000;
  const SeekBarView bar = SeekBarOf(s);
  EXPECT_EQ(bar.Length, 12 * TenSeconds);
  EXPECT_EQ(bar.Position, TenSeconds);
  EXPECT_EQ(bar.Marks, s.Marks);
  EXPECT_EQ(bar.EscAt, 5000u);
  EXPECT_EQ(bar.Time, "00:10.00 / 02:00.02");
  EXPECT_EQ(bar.Place, "page 2 of 30");
  // Before the first page no page; a frame past the span is its end.
  s.Page = 0;
  s.Frame = 20 * TenSeconds;
  const SeekBarView past = SeekBarOf(s);
  EXPECT_EQ(past.Place, "");
  EXPECT_EQ(past.Position, past.Length);
}

TEST(OnScreen, APointAlongTheBarIsTheFrameDrawnThere) {
  struct Case {
    int Width;
    uint32_t Length;
  };
  for (const Case c : {Case{100, 9000}, Case{601, 9000}, Case{3824, 9000}, Case{50, 8}}) {
    EXPECT_EQ(BarPixelOfFrame(0, c.Length, c.Width), 0);
    EXPECT_EQ(BarPixelOfFrame(c.Length, c.Length, c.Width), c.Width - 1);
    EXPECT_EQ(BarPixelOfFrame(c.Length * 5, c.Length, c.Width), c.Width - 1) << "past the end: the end";
    EXPECT_EQ(FrameAtBarPixel(0, c.Width, c.Length), 0u);
    EXPECT_EQ(FrameAtBarPixel(c.Width - 1, c.Width, c.Length), c.Length);
    EXPECT_EQ(FrameAtBarPixel(-40, c.Width, c.Length), 0u) << "left of the track: the start";
    EXPECT_EQ(FrameAtBarPixel(c.Width + 40, c.Width, c.Length), c.Length) << "right of it: the end";
    // Every pixel means a frame drawn at that very pixel, and the frames rise along the bar.
    uint32_t last = 0;
    for (int x = 0; x < c.Width; ++x) {
      const uint32_t frame = FrameAtBarPixel(x, c.Width, c.Length);
      EXPECT_GE(frame, last) << x;
      last = frame;
      if (c.Length >= static_cast<uint32_t>(c.Width)) {
        EXPECT_EQ(BarPixelOfFrame(frame, c.Length, c.Width), x) << c.Width << " " << x;
      }
    }
  }
  // The middle of the bar is the middle of the run.
  EXPECT_NEAR(FrameAtBarPixel(500, 1001, 9000), 4500u, 5u);
}

// What the display reads of a real viewer: its pause, sound, the place a seek goes to.
class NoScreen : public ViewerScreen {};

TEST(OnScreen, TheStateIsTheViewers) {
  ReplaySession session(1);
  NoScreen screen;
  Viewer viewer(session, screen);
  viewer.SetSound(40, true);
  viewer.SetPaused(true);
  viewer.SeekToFrame(3 * TenSeconds);
  viewer.SetStatus("run rovuruva-run-000001.txt in /p", 100);
  const ViewerState s = StateOfViewer(viewer, 200);
  EXPECT_TRUE(s.Paused);
  EXPECT_TRUE(s.Seeking);
  EXPECT_EQ(s.Frame, 3 * TenSeconds);
  EXPECT_EQ(s.Volume, 40);
  EXPECT_TRUE(s.Muted);
  EXPECT_EQ(s.Status, "run rovuruva-run-000001.txt in /p");
  EXPECT_EQ(s.Length, viewer.Length());
  EXPECT_EQ(s.EscAt, 0u);
}

}  // namespace
