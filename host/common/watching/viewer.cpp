/*
 * Turns a viewer's actions into pausing, sound levels and seeks over a ReplaySession, and works
 * out the titles, times and lengths shown for it. A seek never moves the run in place: it sets the
 * session's target and asks the run under way to stop, BeginRun prepares the next one, and
 * RetraceReturned reports when that one arrives. Page moves asked for before the page starts are
 * known wait for BeginRun too. RunEnded records the end that Length then reports.
 */
#include "host/common/watching/viewer.h"

#include <algorithm>
#include <cstdio>

#include "host/common/keys/pc_keys.h"
#include "host/common/files/run_file.h"
#include "host/common/watching/time_text.h"

namespace {

constexpr int VolumeStep = 10;
constexpr double StatusMs = 4000;   // how long the status text stays
constexpr uint32_t BarPastLast = 700;  // the bar runs on ten seconds past the last page or the Esc
constexpr uint8_t EscMake = 0x01;

}  // namespace

Viewer::Viewer(ReplaySession& session, ViewerScreen& screen, std::function<void()> findPages)
    : session_(session), screen_(screen), findPages_(std::move(findPages)) {}

uint32_t Viewer::ShownFrame() { return pc::RetraceCount() + (pc::CurrentHost() ? 1 : 0); }

// While a seek or page move waits, the aim is where it leads, not the frame still on screen, so
// quick presses add up: from frame 1000, two steps on give 1350, then 1700.
uint32_t Viewer::Aim() const {
  if (pageMoves_ != 0) return pageMovesFrom_;
  return session_.SeekPending() ? aim_ : ShownFrame();
}

std::string Viewer::TimeText(uint32_t frame) {
  // Widened to 64 bits before multiplying, since frames times dots would overflow 32; the division
  // rounds down.
  const uint64_t centiseconds = uint64_t{frame} * pc::DotsPerFrame * 100 / pc::DotsPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u.%02u", static_cast<unsigned>(centiseconds / 6000),
                static_cast<unsigned>(centiseconds / 100 % 60), static_cast<unsigned>(centiseconds % 100));
  return text;
}

int Viewer::PageAt(uint32_t frame) const {
  const std::vector<uint32_t>& starts = session_.PageStarts();
  // The count of starts at or before the frame, which needs them in ascending order. With starts
  // 100 and 500, frame 99 gives 0 (no page yet) and frame 500 gives 2.
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), frame) - starts.begin());
}

std::string Viewer::PictureStem(uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "rovuruva-%06u", frame);
  return name;
}

std::string Viewer::RunStem(uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "rovuruva-run-%06u", frame);
  return name;
}

std::string Viewer::RunText() const {
  RunRecord record = RecordOfSession(session_, CardChoice::FromEnvironment);
  const std::vector<LoggedKey> own = screen_.OwnKeys();
  if (!own.empty()) {
    // In the order the run had them: at one retrace the session's bytes come first.
    std::vector<LoggedKey> keys;
    size_t a = 0, b = 0;
    while (a < record.Keys.size() || b < own.size()) {
      // A merge of two lists, each in retrace order. Session bytes at 5 and 9 with own bytes at 5
      // and 7 come out as session 5, own 5, own 7, session 9.
      const bool session = b >= own.size() || (a < record.Keys.size() && record.Keys[a].Retrace <= own[b].Retrace);
      keys.push_back(session ? record.Keys[a++] : own[b++]);
    }
    record.Keys = std::move(keys);
  }
  return WriteRunFile(record);
}

const char* Viewer::PlayLabel() const {
  // Tested before the pause, because Pause after the end starts the run again whether or not it
  // was paused.
  if (Ended()) return "Replay";
  return paused_ ? "Play" : "Pause";
}

void Viewer::SetStatus(std::string text, double wallMs) {
  status_ = std::move(text);
  statusSince_ = wallMs;
}

std::string Viewer::Status(double wallMs) const {
  if (status_.empty() || wallMs - statusSince_ >= StatusMs) return "";
  return status_;
}

std::string Viewer::Title(double wallMs) const {
  std::string title = "ROVURUVA";
  if (paused_) {
    const uint32_t frame = Aim();
    title += " - paused at frame " + std::to_string(frame) + " (" + TimeText(frame);
    if (const int page = PageAt(frame)) title += ", page " + std::to_string(page);
    title += ")";
  }
  if (muted_) title += " - muted";
  else if (volume_ < 100) title += " - volume " + std::to_string(volume_) + "%";
  const std::string status = Status(wallMs);
  if (!status.empty()) title += " - " + status;
  return title;
}

void Viewer::SetPaused(bool paused) {
  paused_ = paused;
  // Drops a step still outstanding: Step sets this to one past the count.
  stepUntil_ = pc::RetraceCount();
}

void Viewer::SetSound(int volume, bool muted) {
  // Callers may pass a level out of range: 95 and a step of 10 ends at 100.
  volume_ = std::clamp(volume, 0, 100);
  muted_ = muted;
  screen_.SoundLevel(SoundLevelNow());
}

void Viewer::SeekTo(uint32_t frame) {
  // The run is brought to the retrace before, so that the frame the wait for `frame` shows is
  // the next one drawn, or held when paused.
  aim_ = frame;
  // Frames 0 and 1 both become target 0, which keeps the subtraction from wrapping and makes the
  // next run start without fast-forwarding.
  session_.SeekTo(frame > 1 ? frame - 1 : 0);
  if (pc::CurrentHost()) pc::RequestStop(0);
  screen_.RunEnding();
}

void Viewer::SeekToFrame(uint32_t frame) { SeekTo(frame); }

void Viewer::MoveByPages(int pages) {
  if (pageMoves_ != 0 || (session_.PageStarts().empty() && findPages_)) {
    // The page starts are not known yet (finding them is a run of its own, kept out of the
    // way of the first frame): this run ends where it is, and the next run's start makes the
    // move once they are.
    if (pageMoves_ == 0) {
      const uint32_t from = Aim();
      SeekTo(from);
      pageMovesFrom_ = from;
    }
    // Presses made while waiting are summed, so two forward and one back leave one forward, all
    // counted from the frame of the first press.
    pageMoves_ += pages;
    return;
  }
  const uint32_t from = Aim();
  const uint32_t to = pages < 0 ? session_.PreviousPage(from) : session_.NextPage(from);
  // With no later page NextPage returns the same frame, and the run is left alone; a move back
  // always seeks, even from 0.
  if (to != from || pages < 0) SeekTo(to);
}

void Viewer::Act(ViewerAction action, bool repeat, double wallMs) {
  const uint32_t at = Aim();
  switch (action) {
    case ViewerAction::None: return;
    case ViewerAction::Pause:
      // A held key must not flip the pause back and forth; seeks and volume steps do act on
      // repeats.
      if (repeat) return;
      if (Ended()) {
        SetPaused(false);
        // A seek to 0 also empties the session's key log, as every logged retrace is at or after
        // it.
        SeekTo(0);
      } else {
        SetPaused(!paused_);
      }
      break;
    case ViewerAction::Step:
      if (paused_) stepUntil_ = pc::RetraceCount() + 1;
      break;
    case ViewerAction::Back: SeekTo(at > RetracesPerSeekStep ? at - RetracesPerSeekStep : 0); break;
    case ViewerAction::On: SeekTo(at + RetracesPerSeekStep); break;
    case ViewerAction::PreviousPage: MoveByPages(-1); break;
    case ViewerAction::NextPage: MoveByPages(1); break;
    case ViewerAction::FromStart: SeekTo(0); break;
    case ViewerAction::Mute:
      if (!repeat) SetSound(volume_, !muted_);
      break;
    // Changing the volume also ends a mute.
    case ViewerAction::Quieter: SetSound(volume_ - VolumeStep, false); break;
    case ViewerAction::Louder: SetSound(volume_ + VolumeStep, false); break;
    case ViewerAction::Pictures: {
      if (repeat) return;
      std::string status;
      screen_.WritePictures(picturesFolder_, PictureStem(ShownFrame()), status);
      SetStatus(status, wallMs);
      break;
    }
    case ViewerAction::SaveRun: {
      if (repeat) return;
      std::string status;
      screen_.WriteRun(picturesFolder_, RunStem(ShownFrame()), RunText(), status);
      SetStatus(status, wallMs);
      break;
    }
  }
}

void Viewer::IntroKey(uint8_t code) {
  if (code == EscMake) status_.clear();
  session_.Press(code);
}

uint32_t Viewer::EscAt() const {
  for (const LoggedKey& key : session_.Log())
    if (key.Code == EscMake) return key.Retrace;
  // 0 stands for no Esc, and callers test for it.
  return 0;
}

uint32_t Viewer::Length() const {
  // The recorded end holds only while the log is at least as long as it was then; a seek that cuts
  // keys makes the run a different one.
  if (endKnown_ && session_.Log().size() >= endLogSize_) return endFrame_;
  const std::vector<uint32_t>& starts = session_.PageStarts();
  const uint32_t last = starts.empty() ? 8200 : starts.back();
  const uint32_t esc = EscAt();
  // An Esc lengthens the bar only when it comes after the last page start: with a last start of
  // 8200, an Esc at 9000 gives 9700, one at 8000 leaves 8900.
  return std::max(last + BarPastLast, esc ? esc + BarPastLast : 0);
}

bool Viewer::FrameOfTimeText(const std::string& text, uint32_t& frame, bool& pastEnd) const {
  uint64_t centiseconds = 0;
  if (!ParseTimeText(text, TimeForm::Either, centiseconds)) return false;
  const uint32_t end = Length();
  // A time well past the end is the end before its frames are counted (a time of any size
  // would overflow the count).
  const uint64_t endCentiseconds = (uint64_t{end} + 1) * pc::DotsPerFrame * 100 / pc::DotsPerSecond + 1;
  // Half a frame is added to round to the nearest: 10.00 s is 700.86 frames, so 701. One past the
  // end stands for any later time.
  const uint64_t nearest = centiseconds > endCentiseconds
                               ? uint64_t{end} + 1
                               : (centiseconds * pc::DotsPerSecond + 50 * pc::DotsPerFrame) / (100 * pc::DotsPerFrame);
  pastEnd = nearest > end;
  frame = pastEnd ? end : static_cast<uint32_t>(nearest);
  return true;
}

pc::MachineSettings Viewer::RunSettings(const pc::MachineSettings& base) const {
  pc::MachineSettings run = session_.Settings(base);
  run.SongTapeReach = uint64_t{Length()} * pc::DotsPerFrame;
  return run;
}

std::vector<uint32_t> Viewer::PageMarks() const {
  std::vector<uint32_t> marks;
  const uint32_t esc = EscAt();
  for (uint32_t start : session_.PageStarts())
    if (esc == 0 || start <= esc) marks.push_back(start);
  return marks;
}

// Must run before each run starts: waiting page moves have to set the target before the session's
// BeginRun reads it.
void Viewer::BeginRun() {
  if (pageMoves_ != 0) {
    // Page keys pressed before the page starts were known: found now, between two runs, and
    // the moves made from where the keys were pressed.
    if (session_.PageStarts().empty() && findPages_) findPages_();
    uint32_t to = pageMovesFrom_;
    // Both loops bring the count back to 0, which also ends the waiting state that Aim and
    // MoveByPages test.
    for (; pageMoves_ < 0; ++pageMoves_) to = session_.PreviousPage(to);
    for (; pageMoves_ > 0; --pageMoves_) to = session_.NextPage(to);
    if (to != pageMovesFrom_) {
      aim_ = to;
      // Goes to the session directly, as there is no run here to stop. If the page is unchanged,
      // the seek made at the key press stands.
      session_.SeekTo(to > 1 ? to - 1 : 0);
    }
  }
  ended_ = false;
  session_.BeginRun();
  // A run from the start counts retraces from 0 again, so an old step limit must go; a
  // fast-forwarded one gets its limit on arrival.
  if (!session_.FastForwarding()) stepUntil_ = 0;
  // Forgotten for good here, or new keys could bring the log back to its old length and revive a
  // stale end.
  if (endKnown_ && session_.Log().size() < endLogSize_) endKnown_ = false;
}

bool Viewer::RetraceReturned(uint32_t count) {
  if (!session_.RetraceReturned(count)) return false;
  // Holds a paused run at the retrace it was brought to.
  if (paused_) stepUntil_ = count;
  return true;
}

bool Viewer::ConsoleLineDue(const std::string& text) {
  // True only the first time a text comes at a given retrace, so a replay after a seek does not
  // print its lines again.
  return printed_.insert({pc::RetraceCount(), text}).second;
}

void Viewer::RunEnded(int exitCode) {
  (void)exitCode;
  ended_ = true;
  endKnown_ = true;
  // Length returns this count, so calling it for a run cut short by a seek would shorten the bar.
  endFrame_ = pc::RetraceCount();
  endLogSize_ = session_.Log().size();
}
