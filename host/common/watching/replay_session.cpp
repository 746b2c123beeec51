#include "host/common/watching/replay_session.h"

#include <algorithm>

#include "host/common/watching/sound_clock.h"

namespace {

constexpr uint32_t PageGrace = 35;  // half a second into a page still counts as its start
constexpr size_t PageCount = 30;

// A page's fade-in takes its first step after the retrace that follows the event, so that
// step is first seen in the frame after that: the page's text appearing.
constexpr uint32_t FadeInSeenAfter = 2;

// Nothing attached: no waiting, no keys, no sound pulled. It keeps each page's start and ends
// the run as the last page fades in.
class PageFinder : public pc::Host {
 public:
  PageFinder(std::vector<uint32_t>& found, void (*between)()) : found_(found), between_(between) {}
  void Traced(const pc::TraceEvent& event) override {
    if (event.Kind == "FadeInPage") found_.push_back(event.Retrace + FadeInSeenAfter);
  }
  void ClockAdvanced(uint64_t now) override {
    (void)now;
    if (between_) between_();
  }
  void RetraceReturned(uint32_t count) override {
    (void)count;
    if (found_.size() >= PageCount) pc::RequestStop(0);
    else if (between_) between_();
  }

 private:
  std::vector<uint32_t>& found_;
  void (*between_)();
};

}  // namespace

pc::MachineSettings ReplaySession::Settings(pc::MachineSettings base) const {
  base.Seeded = true;
  base.Seed = seed_;
  base.SongTape = true;  // a seek back plays what was heard at once
  return base;
}

void ReplaySession::SeekTo(uint32_t retrace) {
  log_.erase(std::remove_if(log_.begin(), log_.end(),
                            [retrace](const LoggedKey& key) { return key.Retrace >= retrace; }),
             log_.end());
  pending_.clear();
  target_ = retrace;
  seekPending_ = true;
}

void ReplaySession::PressNow(uint8_t code) {
  log_.push_back(LoggedKey{position_, code});
  nextLogged_ = log_.size();
  pc::QueueScanCode(code);
}

void ReplaySession::BeginRun() {
  seekPending_ = false;
  fastForward_ = target_ > 0;
  position_ = 0;
  nextLogged_ = 0;
  sound_ = SoundClock{};
}

void ReplaySession::SkipSoundTo(uint64_t now) {
  const uint64_t owed = sound_.Owed(now);
  if (owed == 0) return;
  pc::SkipSound(owed);
  sound_.Taken += owed;
}

void ReplaySession::ClockAdvanced(uint64_t now) {
  if (fastForward_) SkipSoundTo(now);
}

bool ReplaySession::RetraceReturned(uint32_t count) {
  position_ = count;
  // The log holds the bytes of the run so far; past its end the viewer's keys join it.
  while (nextLogged_ < log_.size() && log_[nextLogged_].Retrace < count) ++nextLogged_;
  while (nextLogged_ < log_.size() && log_[nextLogged_].Retrace == count)
    pc::QueueScanCode(log_[nextLogged_++].Code);
  if (nextLogged_ == log_.size()) {
    for (uint8_t code : pending_) {
      log_.push_back(LoggedKey{count, code});
      pc::QueueScanCode(code);
    }
    nextLogged_ = log_.size();
  }
  pending_.clear();
  if (fastForward_ && count >= target_) {
    fastForward_ = false;
    return true;
  }
  return false;
}

void ReplaySession::SoundOutputStarted(const pc::SoundFormat& format, uint64_t now) {
  sound_.Start(format, now);
}

void ReplaySession::SoundOutputStopped(uint64_t now) {
  if (fastForward_) SkipSoundTo(now);
  sound_.Running = false;
}

void ReplaySession::FindPages(void (*program)(), const pc::MachineSettings& settings,
                              void (*between)()) {
  pages_.clear();
  PageFinder finder(pages_, between);
  pc::RunProgram(program, finder, Settings(settings));
}

uint32_t ReplaySession::PreviousPage(uint32_t retrace) const {
  uint32_t found = 0;
  for (uint32_t start : pages_)
    if (start + PageGrace < retrace) found = start;
  return found;
}

uint32_t ReplaySession::NextPage(uint32_t retrace) const {
  for (uint32_t start : pages_)
    if (start > retrace) return start;
  return retrace;
}
