/*
 * Pulls the machine's sound in step with its clock. Each ClockAdvanced works out how many output
 * frames are due since the sound started, and Pull fetches those not yet taken, into Samples or a
 * scratch buffer.
 */
#include "host/headless/session_host.h"

#include "host/common/sound_clock.h"

void SessionHost::ClockAdvanced(uint64_t now) {
  session_.ClockAdvanced(now);
  Pull(now);
}

void SessionHost::RetraceReturned(uint32_t count) {
  // The session hears of the retrace before AtRetrace does, so a subclass sees its updated state.
  if (session_.RetraceReturned(count)) ShownFrom = count;
  AtRetrace(count);
  if (StopAt != 0 && count >= StopAt) pc::RequestStop(0);
}

bool SessionHost::SoundOutputStarted(const pc::SoundFormat& format) {
  session_.SoundOutputStarted(format, pc::Now());
  format_ = format;
  running_ = true;
  startedAt_ = pc::Now();
  pulled_ = 0;
  return true;
}

void SessionHost::SoundOutputStopped() {
  // Takes the frames due up to the stop while `running_` still lets Pull work.
  Pull(pc::Now());
  session_.SoundOutputStopped(pc::Now());
  running_ = false;
}

// While the session brings the run forward it skips the frames itself; they only count here.
void SessionHost::Pull(uint64_t now) {
  if (!running_) return;
  // Reckoned from the start each time and not from the last pull, so that rounding does not add
  // up.
  const uint64_t due = FramesDue(now - startedAt_, format_.Rate);
  if (due <= pulled_) return;
  if (session_.FastForwarding()) {
    pulled_ = due;
    return;
  }
  const size_t frameBytes = static_cast<size_t>(format_.Channels) * (format_.BitsPerSample / 8);
  const size_t count = static_cast<size_t>(due - pulled_);
  uint8_t* into;
  if (KeepSamples) {
    // Frames passed over before the first one kept are thus counted in FirstFrame.
    if (Samples.empty()) FirstFrame = pulled_;
    const size_t at = Samples.size();
    Samples.resize(at + count * frameBytes);
    into = Samples.data() + at;
  } else {
    scratch_.resize(count * frameBytes);
    into = scratch_.data();
  }
  pc::PullSound(into, count);
  pulled_ = due;
}
