// The headless machine with a viewer's session: runs brought to a seek's frame by the session,
// and from there the sound pulled in step with the clock, as a recording in step takes it.
// Tests and the seek benchmark build on it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/replay_session.h"
#include "host/headless/headless_host.h"

class SessionHost : public HeadlessHost {
 public:
  explicit SessionHost(ReplaySession& session) : session_(session) {}
  uint32_t StopAt = 0;       // ends the run once this many retraces have returned (0: never)
  bool KeepSamples = false;  // keeps what is pulled in Samples

  std::vector<uint8_t> Samples;  // the card's bytes from output frame FirstFrame on
  uint64_t FirstFrame = 0;
  uint64_t Pulled() const { return pulled_; }  // output frames due so far, skipped or pulled
  uint32_t ShownFrom = 0;                      // where the session reached its target

  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;

 protected:
  // After each retrace, once the session has had it.
  virtual void AtRetrace(uint32_t count) { (void)count; }
  ReplaySession& Session() { return session_; }

 private:
  void Pull(uint64_t now);

  ReplaySession& session_;
  pc::SoundFormat format_{};
  bool running_ = false;
  uint64_t startedAt_ = 0, pulled_ = 0;
  std::vector<uint8_t> scratch_;
};
