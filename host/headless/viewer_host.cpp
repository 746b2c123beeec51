#include "host/headless/viewer_host.h"

#include "host/common/sound_clock.h"

void HeadlessViewerHost::Watch() {
  ++watched_;
  while (next_ < Script.size()) {
    const ViewerPress& press = Script[next_];
    if (!dueSet_) {
      due_ = watched_ + press.After;
      dueSet_ = true;
    }
    if (watched_ < due_) return;
    if (Pressing) Pressing(next_);
    if (press.Action != ViewerAction::None) viewer_.Act(press.Action, press.Repeat, static_cast<double>(watched_) * 1000 * pc::DotsPerFrame / pc::DotsPerSecond);
    else if (press.Code >= 0) viewer_.IntroKey(static_cast<uint8_t>(press.Code));
    dueSet_ = false;
    ++next_;
    if (Pressed) Pressed(next_ - 1);
    // A seek ends the run: the presses after it wait for the next.
    if (viewer_.SeekPending() && next_ < Script.size() && Script[next_].After > 0) return;
  }
}

void HeadlessViewerHost::ClockAdvanced(uint64_t now) {
  viewer_.ClockAdvanced(now);
  Pull(now);
  if (viewer_.FastForwarding()) return;
  // The viewer presses while the machine waits for the next frame, as a window's events come.
  if (!watchedAny_ || pc::RetraceCount() != watchedAt_) {
    watchedAny_ = true;
    watchedAt_ = pc::RetraceCount();
    Watch();
    if (viewer_.SeekPending()) return;
  }
  // Held: the frames go by on the wall clock while the machine's stands still.
  while (viewer_.Holds(pc::RetraceCount()) && !viewer_.SeekPending()) {
    if (ScriptDone()) {
      pc::RequestStop(0);
      return;
    }
    Watch();
  }
}

void HeadlessViewerHost::RetraceReturned(uint32_t count) {
  if (viewer_.RetraceReturned(count)) ShownFrom = count;
  if (!viewer_.FastForwarding() && !viewer_.SeekPending()) AtRetrace(count);
  if (StopAt != 0 && count >= StopAt) pc::RequestStop(0);
}

bool HeadlessViewerHost::Linger() {
  while (!ScriptDone() && !viewer_.SeekPending()) Watch();
  return viewer_.SeekPending();
}

void HeadlessViewerHost::ConsoleLine(const std::string& text) {
  if (viewer_.ConsoleLineDue(text)) HeadlessHost::ConsoleLine(text);
}

bool HeadlessViewerHost::SoundOutputStarted(const pc::SoundFormat& format) {
  viewer_.SoundOutputStarted(format);
  sound_.Start(format, pc::Now());
  return true;
}

void HeadlessViewerHost::SoundOutputStopped() {
  Pull(pc::Now());
  viewer_.SoundOutputStopped();
  sound_.Running = false;
}

// While the viewer brings the run forward the session skips the frames itself; they only
// count here.
void HeadlessViewerHost::Pull(uint64_t now) {
  const uint64_t owed = sound_.Owed(now);
  if (owed == 0) return;
  if (viewer_.FastForwarding()) {
    sound_.Taken += owed;
    return;
  }
  const size_t frameBytes = sound_.Format.FrameBytes();
  size_t count = static_cast<size_t>(owed);
  if (PullPiece > 0) count -= count % PullPiece;
  if (count == 0) return;
  uint8_t* into;
  if (KeepSamples) {
    if (Samples.empty()) FirstFrame = sound_.Taken;
    const size_t at = Samples.size();
    Samples.resize(at + count * frameBytes);
    into = Samples.data() + at;
  } else {
    scratch_.resize(count * frameBytes);
    into = scratch_.data();
  }
  pc::PullSound(into, count);
  sound_.Taken += count;
}
