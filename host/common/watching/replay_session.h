// A viewer's run that can be paused, restarted and moved to any frame. The machine is
// deterministic: a run is fixed by its seed and by which key bytes arrived after which
// retrace. The session keeps that input log; moving to frame F starts the machine again and
// runs it without pacing, with the log up to F, to the moment F's retrace wait returns, with
// the song brought along in step; the host shows the run from there. Keys logged at F or
// later are dropped on the way, so moving back before an Esc takes it back, and moving on past
// one plays it again.
//
// A host hands its machine callbacks to the session (ClockAdvanced, RetraceReturned, the
// sound output starting and stopping) and the viewer's keys to Press; the session says
// when the run is being brought forward (nothing to wait for or show) and queues the keys.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/common/watching/sound_clock.h"
#include "pc/host.h"

struct LoggedKey {
  uint32_t Retrace;  // delivered right after this many retrace waits have returned
  uint8_t Code;      // one byte of scan-code set 1
};

// Retraces in five seconds of the 70.086 Hz clock.
constexpr uint32_t RetracesPerSeekStep = 350;

class ReplaySession {
 public:
  explicit ReplaySession(uint32_t seed) : seed_(seed) {}

  uint32_t Seed() const { return seed_; }
  // The run's settings: `base` with the session's seed in place of the clock's, and the
  // song kept on its tape.
  pc::MachineSettings Settings(pc::MachineSettings base) const;

  // ---- The viewer's side --------------------------------------------------------------
  // A byte from the viewer's keyboard: delivered after the next retrace, and logged there.
  void Press(uint8_t code) { pending_.push_back(code); }
  // A byte that belongs to the retrace the run stands at (`Position()`, as a key pressed while
  // a run is held there): delivered at once and logged there.
  void PressNow(uint8_t code);
  // Asks for frame `retrace`: the log is cut there, and the next run is brought to it. The
  // host ends the run under way (pc::RequestStop) and starts the next.
  void SeekTo(uint32_t retrace);
  // True from SeekTo until the next run has begun.
  bool SeekPending() const { return seekPending_; }
  uint32_t Target() const { return target_; }
  const std::vector<LoggedKey>& Log() const { return log_; }

  // ---- The run's side ------------------------------------------------------------------
  // Call right before RunProgram.
  void BeginRun();
  // While true, the run is being brought to the target: the host neither waits nor shows.
  bool FastForwarding() const { return fastForward_; }
  // From the host's ClockAdvanced: the song is moved on in step while fast-forwarding.
  void ClockAdvanced(uint64_t now);
  // From the host's RetraceReturned: queues the logged bytes due now, or the viewer's
  // pending ones (logging them). Returns true just as the target is reached.
  bool RetraceReturned(uint32_t count);
  // From the host's sound callbacks: while fast-forwarding, the output's frames are skipped
  // in step with the clock, as a recording in step would have taken them.
  void SoundOutputStarted(const pc::SoundFormat& format, uint64_t now);
  void SoundOutputStopped(uint64_t now);
  // Retraces returned so far in the run under way (or the last one, after its end).
  uint32_t Position() const { return position_; }

  // ---- Page starts -----------------------------------------------------------------------
  // Runs `program` once without pacing and without keys, as far as its last page's start,
  // and keeps every page's start (what PgUp and PgDn move to, and the seek bar's marks): the
  // first frame that shows its fade-in, the text appearing on the blank panel. `between`,
  // when given, is called whenever that run's clock moves on and after every retrace: a host
  // that must give others their turn meanwhile (the browser's page) does it there.
  void FindPages(void (*program)(), const pc::MachineSettings& settings, void (*between)() = nullptr);
  // The page starts another run of the same seed and settings found (the browser's page finds
  // them in a worker).
  void UsePages(std::vector<uint32_t> starts) { pages_ = std::move(starts); }
  const std::vector<uint32_t>& PageStarts() const { return pages_; }
  // The start of the page on screen at frame `retrace` (within its first half second, the
  // start of the one before), and the next page's start; 0 and `retrace` when there is none.
  uint32_t PreviousPage(uint32_t retrace) const;
  uint32_t NextPage(uint32_t retrace) const;

 private:
  void SkipSoundTo(uint64_t now);

  uint32_t seed_;
  std::vector<LoggedKey> log_;
  std::vector<uint8_t> pending_;
  std::vector<uint32_t> pages_;
  uint32_t target_ = 0;
  uint32_t position_ = 0;
  bool seekPending_ = false;
  bool fastForward_ = false;
  size_t nextLogged_ = 0;
  // The output while fast-forwarding.
  SoundClock sound_;
};
