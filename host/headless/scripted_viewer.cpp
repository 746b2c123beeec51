#include "host/headless/scripted_viewer.h"

#include <cmath>

void ScriptedViewer::Watch() {
  ++watched_;
  while (next_ < Script.size()) {
    const ViewerPress& press = Script[next_];
    if (!dueSet_) {
      due_ = watched_ + press.After;
      dueSet_ = true;
    }
    if (watched_ < due_) return;
    if (Pressing) Pressing(next_);
    if (press.Action != ViewerAction::None) Host.Act(press.Action, press.Repeat);
    else if (press.Code >= 0) Host.IntroKey(static_cast<uint8_t>(press.Code));
    dueSet_ = false;
    ++next_;
    if (Pressed) Pressed(next_ - 1);
    // A seek ends the run: the presses after it wait for the next.
    if (ViewerOf().SeekPending() && next_ < Script.size() && Script[next_].After > 0) return;
  }
}

// The viewer presses while the machine waits for the next frame, as a window's events come,
// and while the run is held a frame goes by at each look.
void ScriptedViewer::TakeInput() {
  if (Host.Lingering()) return;  // the last screen's frames are watched in LingerFrame
  if (!watchedAny_ || pc::RetraceCount() != watchedAt_) {
    watchedAny_ = true;
    watchedAt_ = pc::RetraceCount();
    Watch();
    return;
  }
  if (!ViewerOf().Holds(pc::RetraceCount()) || ViewerOf().SeekPending()) return;
  if (ScriptDone()) {
    stopAsked_ = true;
    pc::RequestStop(0);
    return;
  }
  Watch();
}

void ScriptedViewer::RunBegins(bool forward) {
  (void)forward;
  stopAsked_ = false;
}

void ScriptedViewer::RetraceSeen(uint32_t count, bool forward) {
  if (!forward && !ViewerOf().SeekPending()) AtRetrace(count);
  if (StopAt != 0 && count >= StopAt) pc::RequestStop(0);
}

bool ScriptedViewer::SoundStarted(const pc::SoundFormat& format, bool held) {
  (void)held;
  sound_.Start(format, pc::Now());
  return true;
}

void ScriptedViewer::SoundStopped(bool forSeek) {
  (void)forSeek;
  Pull(pc::Now(), ViewerOf().FastForwarding());
  sound_.Running = false;
}

// While the viewer brings the run forward the session skips the frames itself; they only
// count here.
void ScriptedViewer::Pull(uint64_t now, bool forward) {
  const uint64_t owed = sound_.Owed(now);
  if (owed == 0) return;
  if (forward) {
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

// A picture that waits for the refresh goes out at the display's next one (refresh 0 at the
// wall clock's 0), and the host hears when.
void ScriptedViewer::Show(const ShownMoment& moment) {
  if (KeepShown) ShownPictures.push_back({moment, wallMs_});
  const double hertz = DisplayGiven.Hertz;
  if (moment.Goes && hertz > 0 && !Presentations.empty() && Presentations.back().InStep) {
    wallMs_ = std::ceil(wallMs_ * hertz / 1000.0 - 1e-9) * 1000.0 / hertz;
    Host.Refreshed(wallMs_);
  }
}

void ScriptedViewer::Presenting(PresentMode mode, bool inStep, double hertz) {
  Presentations.push_back({mode, inStep, hertz});
}
