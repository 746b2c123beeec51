// A viewer's seek: the machine started again and brought to frame F with the run's input log
// shows what a straight run shows at F, screen, colours and sound alike, and an Esc in the
// log is played again or taken back depending on where F lies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "control/startup.h"
#include "host/common/watching/replay_session.h"
#include "host/common/watching/viewer.h"
#include "host/headless/scripted_viewer.h"
#include "pc/host.h"
#include "tests/music_fixtures.h"

namespace {

constexpr uint8_t EscMake = 0x01, EscBreak = 0x81;

struct Screen {
  uint8_t Mode = 0;
  std::vector<uint8_t> Graphics, Text, Dac;
  bool operator==(const Screen& other) const {
    return Mode == other.Mode && Graphics == other.Graphics && Text == other.Text && Dac == other.Dac;
  }
};

Screen TakeScreen() {
  const pc::DisplayView view = pc::Display();
  Screen screen;
  screen.Mode = view.Mode;
  screen.Graphics.assign(view.Graphics, view.Graphics + pc::GraphicsBytes);
  screen.Text.assign(view.Text, view.Text + pc::TextBytes);
  screen.Dac.assign(&view.Dac[0][0], &view.Dac[0][0] + 768);
  return screen;
}

// A headless viewer: keys pressed at chosen retraces go through the session; the screen is
// kept at one retrace; the sound is kept from where the run is shown.
class SessionViewer : public ScriptedViewer {
 public:
  SessionViewer(ReplaySession& session, uint32_t shotAt, uint32_t stopAt)
      : ScriptedViewer(viewer_), viewer_(session, screen_), shotAt_(shotAt) {
    StopAt = stopAt;
    KeepSamples = true;
  }
  std::vector<std::pair<uint32_t, uint8_t>> Presses;  // pressed while `first` retraces had returned
  std::vector<std::pair<uint32_t, uint8_t>> PressesNow;  // pressed while the run stood at `first`

  Screen Shot;
  bool ShotTaken = false;
  uint64_t SoundFrameAtShot = 0;

 protected:
  void AtRetrace(uint32_t count) override {
    if (count == shotAt_) {
      Shot = TakeScreen();
      ShotTaken = true;
      SoundFrameAtShot = Pulled();
    }
    for (const auto& press : Presses)
      if (press.first == count) ViewerOf().Session().Press(press.second);
    for (const auto& press : PressesNow)
      if (press.first == count) ViewerOf().Session().PressNow(press.second);
  }

 private:
  ViewerScreen screen_;
  Viewer viewer_;
  uint32_t shotAt_;
};

pc::MachineSettings RunSettings() {
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  return settings;
}

int RunSession(ReplaySession& session, SessionViewer& host) {
  session.BeginRun();
  return pc::RunProgram(IntroMain, host.Host, session.Settings(RunSettings()));
}

// The samples of `seeked` from its shot on against those of `straight` at the same output
// frames: how many bytes were compared (0 when nothing overlapped).
size_t CompareSound(const SessionViewer& straight, const SessionViewer& seeked, size_t frameBytes) {
  const uint64_t from = seeked.SoundFrameAtShot;
  if (seeked.Samples.empty()) return 0;  // the output had stopped (the credits)
  EXPECT_EQ(seeked.FirstFrame, from);
  const size_t offset = (from - straight.FirstFrame) * frameBytes;
  if (offset >= straight.Samples.size()) return 0;
  const size_t count = std::min(straight.Samples.size() - offset, seeked.Samples.size());
  EXPECT_EQ(std::memcmp(straight.Samples.data() + offset, seeked.Samples.data(), count), 0)
      << "sound differs after the seek from output frame " << from;
  return count;
}

bool Audible(const std::vector<uint8_t>& samples, size_t bytes) {
  for (size_t i = 0; i < bytes && i < samples.size(); ++i)
    if (samples[i] != 0) return true;
  return false;
}

struct SeekCase {
  const char* what;
  uint32_t target;
};

// Each target: a straight run to it with an Esc late on, then a seek back to it from further
// on in the same session. Half a second after the target is listened to as well.
TEST(ReplaySession, ASeekShowsAndPlaysWhatTheStraightRunDid) {
  music_fixtures::CardEnvironment card("1", nullptr);  // the Ultrasound: 16-bit stereo, every bit counts
  const SeekCase cases[] = {
      {"the first retrace", 1},           {"the scene fading in", 70},
      {"the logo bouncing", 212},         {"page 1 fading in", 360},
      {"a swarm page", 1400},             {"page 20 or so", 5400},
      {"the last page resting", 8480},    {"the closing slide", 8640},
      {"the credits", 8700},
  };
  constexpr uint32_t EscAt = 8500, Listen = 35;
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReplaySession session(1234);
    SessionViewer straight(session, c.target, c.target + Listen);
    straight.Presses = {{EscAt, EscMake}, {EscAt + 4, EscBreak}};
    RunSession(session, straight);
    ASSERT_TRUE(straight.ShotTaken);

    // Moved on past the target and then back to it: the log up to the target replays.
    session.SeekTo(c.target + Listen);
    SessionViewer later(session, 0, c.target + 2 * Listen);
    RunSession(session, later);
    session.SeekTo(c.target);
    SessionViewer seeked(session, c.target, c.target + Listen);
    RunSession(session, seeked);
    ASSERT_TRUE(seeked.ShotTaken);
    EXPECT_EQ(seeked.ShownFrom(), c.target);
    EXPECT_TRUE(seeked.Shot == straight.Shot) << "the screen differs at retrace " << c.target;
    const size_t compared = CompareSound(straight, seeked, 4);
    if (c.target > 100 && c.target < 8600) {
      EXPECT_GT(compared, 4u * 44100 * Listen / 71) << "too little sound to compare";
      EXPECT_TRUE(Audible(seeked.Samples, compared)) << "the music was silent after the seek";
    }
  }
}

// The song kept on a tape (as a seeking session keeps it) is rendered ahead in fixed pieces,
// so it is the same sound however a run pulls it: in step with the clock as a recording does,
// in an audio device's whole buffers as the window does, read back from the tape an earlier
// run filled, or taken up far ahead by a seek before the renderer got there. Every bit, for
// both cards. A run without a tape (the capture tool, whose sound the reference record holds)
// renders in the pieces it pulls, the same with a tape in the process or not.
TEST(ReplaySession, TheSongOnTapeIsTheSameHoweverItIsPulled) {
  struct Card {
    const char* what;
    const char* ultrasnd;
    const char* blaster;
    size_t frameBytes;
    uint32_t deviceBuffer;  // the window's audio buffer for the card's rate
  };
  for (const Card& card : {Card{"Ultrasound", "1", nullptr, 4, 512}, Card{"Sound Blaster", nullptr, "A220 I7 D1 T1", 1, 256}}) {
    SCOPED_TRACE(card.what);
    music_fixtures::CardEnvironment environment(card.ultrasnd, card.blaster);
    constexpr uint32_t StopAt = 1500;  // past the opening, into the swarm: seconds of music
    constexpr uint32_t SeekAt = 1200;
    struct Run {
      const char* what;
      bool taped;
      uint32_t pullPiece;
      uint32_t seekTo;
    };
    // A run without a tape between two taped ones throws the tape away: the next starts a new one.
    const Run runs[] = {
        {"untaped", false, 0, 0},
        {"taped, in step with the clock", true, 0, 0},
        {"read back from that tape", true, 0, 0},
        {"untaped again, a tape kept before", false, 0, 0},
        {"a new tape, in the device's buffers", true, card.deviceBuffer, 0},
        {"untaped once more", false, 0, 0},
        {"a new tape, a seek far ahead at once", true, 0, SeekAt},
    };
    std::vector<std::vector<uint8_t>> sounds;
    std::vector<uint64_t> firsts;
    for (const Run& run : runs) {
      SCOPED_TRACE(run.what);
      ReplaySession session(99);
      if (run.seekTo > 0) session.SeekTo(run.seekTo);
      SessionViewer host(session, 0, StopAt);
      host.PullPiece = run.pullPiece;
      pc::MachineSettings settings = session.Settings(RunSettings());
      ASSERT_TRUE(settings.SongTape);
      settings.SongTape = run.taped;
      session.BeginRun();
      pc::RunProgram(IntroMain, host.Host, settings);
      sounds.push_back(host.Samples);
      firsts.push_back(host.FirstFrame);
    }
    const std::vector<uint8_t>& untaped = sounds[0];
    const std::vector<uint8_t>& taped = sounds[1];
    ASSERT_GT(taped.size(), card.frameBytes * 20000) << "too little sound to compare";
    EXPECT_TRUE(Audible(taped, taped.size()));
    EXPECT_TRUE(Audible(untaped, untaped.size()));
    EXPECT_TRUE(sounds[2] == taped) << "the song read back from the tape differs";
    EXPECT_TRUE(sounds[3] == untaped) << "the song without a tape changed once a tape was kept";
    EXPECT_TRUE(sounds[5] == untaped) << "the song without a tape changed once a tape was kept";
    // Pulled in whole buffers: the same as far as it went (it stops short by part of a buffer).
    ASSERT_GT(sounds[4].size(), taped.size() - card.frameBytes * card.deviceBuffer);
    EXPECT_EQ(std::memcmp(sounds[4].data(), taped.data(), std::min(sounds[4].size(), taped.size())), 0)
        << "the tape differs when pulled in the device's buffers";
    // Taken up after the seek: the straight taped run's from the same output frame on.
    const size_t offset = static_cast<size_t>(firsts[6] * card.frameBytes);
    ASSERT_GT(firsts[6], 0u);
    ASSERT_LT(offset + card.frameBytes * 10000, taped.size()) << "too little sound after the seek to compare";
    ASSERT_GE(sounds[6].size(), taped.size() - offset);
    EXPECT_EQ(std::memcmp(sounds[6].data(), taped.data() + offset, taped.size() - offset), 0)
        << "the song after a seek on a new tape differs from the straight run";
  }
}

struct EscCase {
  const char* what;
  uint32_t target;
  bool escStays;  // the Esc at 2000 is still in the log after the seek
};

// An Esc pressed with 2000 retraces returned (delivered after the next) ends the pages: a seek to before it takes it back (the pages go on
// past where the closing would have begun), a seek past it plays it again.
TEST(ReplaySession, TheLogIsCutAtTheTarget) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  constexpr uint32_t EscAt = 2000;
  const EscCase cases[] = {
      {"long before the Esc", 500, false},
      {"at the retrace it was delivered after", EscAt + 1, false},
      {"right after that", EscAt + 2, true},
      {"in the credits", EscAt + 300, true},
  };
  for (const EscCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReplaySession session(99);
    SessionViewer first(session, 0, 100000);
    first.Presses = {{EscAt, EscMake}, {EscAt + 4, EscBreak}};
    const int code = RunSession(session, first);
    ASSERT_EQ(code, 0);
    const uint32_t endedAt = pc::RetraceCount();
    ASSERT_LT(endedAt, EscAt + 400) << "the Esc did not end the run";

    session.SeekTo(c.target);
    const bool logged = !session.Log().empty() && session.Log().front().Code == EscMake;
    EXPECT_EQ(logged, c.escStays);
    SessionViewer seeked(session, c.target, EscAt + 1000);
    RunSession(session, seeked);
    if (c.escStays) {
      EXPECT_EQ(pc::RetraceCount(), endedAt) << "the replayed Esc ended the run elsewhere";
    } else {
      EXPECT_EQ(pc::RetraceCount(), EscAt + 1000u) << "the run ended although the Esc was taken back";
      EXPECT_EQ(pc::Display().Mode, pc::TextMode);  // the stop's hand-back, not the credits
    }
  }
}

// Keys pressed during a run join the log at the retrace they were delivered after, in order;
// a seek before them drops them.
TEST(ReplaySession, PressedKeysAreLoggedWhereTheyArrived) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  ReplaySession session(5);
  SessionViewer host(session, 0, 600);
  host.Presses = {{100, 0x39}, {100, 0xB9}, {400, 0x1E}};
  RunSession(session, host);
  ASSERT_EQ(session.Log().size(), 3u);
  // Pressed while 100 retraces had returned: delivered after the next one.
  EXPECT_EQ(session.Log()[0].Retrace, 101u);
  EXPECT_EQ(session.Log()[0].Code, 0x39);
  EXPECT_EQ(session.Log()[1].Code, 0xB9);
  EXPECT_EQ(session.Log()[2].Retrace, 401u);
  session.SeekTo(300);
  EXPECT_EQ(session.Log().size(), 2u);
  session.SeekTo(101);
  EXPECT_TRUE(session.Log().empty());
}

// A key pressed while the run stands at a retrace (a page holding it there) belongs to that
// retrace: an Esc so pressed ends the run exactly as one logged there, and as one replayed.
TEST(ReplaySession, AKeyPressedWhileHeldBelongsToThatRetrace) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  constexpr uint32_t EscAt = 1200;
  ReplaySession held(11);
  SessionViewer first(held, 0, 100000);
  first.PressesNow = {{EscAt, EscMake}};
  RunSession(held, first);
  const uint32_t endedHeld = pc::RetraceCount();
  ASSERT_EQ(held.Log().size(), 1u);
  EXPECT_EQ(held.Log()[0].Retrace, EscAt);

  ReplaySession later(11);
  SessionViewer second(later, 0, 100000);
  second.Presses = {{EscAt - 1, EscMake}};  // delivered after the next retrace: the same one
  RunSession(later, second);
  EXPECT_EQ(pc::RetraceCount(), endedHeld);

  held.SeekTo(EscAt + 50);
  SessionViewer replayed(held, 0, 100000);
  RunSession(held, replayed);
  EXPECT_EQ(pc::RetraceCount(), endedHeld);
  EXPECT_LT(endedHeld, EscAt + 400u);
}

TEST(ReplaySession, FindsThePageStartsTheTraceNames) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  ReplaySession session(7);
  session.FindPages(IntroMain, RunSettings());
  ASSERT_EQ(session.PageStarts().size(), 30u);
  // Each page start shows a blank panel about to fade in: every start is later than the last.
  for (size_t i = 1; i < session.PageStarts().size(); ++i)
    EXPECT_GT(session.PageStarts()[i], session.PageStarts()[i - 1]);
  const uint32_t first = session.PageStarts().front(), second = session.PageStarts()[1];
  struct Case {
    uint32_t at, previous, next;
  } cases[] = {
      {0, 0, first},
      {first, 0, second},
      {first + 10, 0, second},             // just into page 1: back to the start of the run
      {first + 100, first, second},        // well into it: its own start
      {second + 20, first, session.PageStarts()[2]},
      {session.PageStarts().back() + 500, session.PageStarts().back(), session.PageStarts().back() + 500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session.PreviousPage(c.at), c.previous) << "at " << c.at;
    EXPECT_EQ(session.NextPage(c.at), c.next) << "at " << c.at;
  }
}

// A host that gives others their turn while the pages are found (the page in a browser) is
// called at least at every retrace of that run, as far as the last page's start, and the
// pages found are the same.
uint32_t TurnsGiven = 0;
TEST(ReplaySession, FindingThePagesCallsBackAtEveryRetrace) {
  music_fixtures::CardEnvironment card(nullptr, nullptr);
  ReplaySession plain(7), called(7);
  plain.FindPages(IntroMain, RunSettings());
  TurnsGiven = 0;
  called.FindPages(IntroMain, RunSettings(), [] { ++TurnsGiven; });
  EXPECT_EQ(called.PageStarts(), plain.PageStarts());
  ASSERT_FALSE(plain.PageStarts().empty());
  EXPECT_GE(TurnsGiven + 1, plain.PageStarts().back());
}

}  // namespace
