#include "host/common/watching/viewer_host.h"

#include <algorithm>
#include <cmath>

#include "host/common/watching/frame_clock.h"

namespace {

constexpr double FrameMs = 1000.0 * pc::DotsPerFrame / pc::DotsPerSecond;
// How long a held run waits between looks at the input.
constexpr double HoldSliceMs = 5;
// A stall longer than this (a dragged window, a hidden tab, a debugger) is not made up by
// racing: the clock starts again from where the wall clock is.
constexpr double LongestStallMs = 1000;

}  // namespace

ViewerHost::ViewerHost(Viewer& viewer, ViewerPlatform& platform) : viewer_(viewer), platform_(platform) {
  platform.Attach(*this);
}

void ViewerHost::Act(ViewerAction action, bool repeat) {
  viewer_.Act(action, repeat, platform_.WallMs());
  if (!viewer_.Paused() && !soundHeld_) platform_.SoundHeld(false);
}

void ViewerHost::IntroKey(uint8_t code) { viewer_.IntroKey(code); }

int ViewerHost::Run(void (*program)(), const pc::MachineSettings& settings) {
  for (;;) {
    BeginRun();
    const int exitCode = pc::RunProgram(program, *this, viewer_.RunSettings(settings));
    if (platform_.Stopping()) return exitCode;
    if (viewer_.SeekPending()) continue;
    viewer_.RunEnded(exitCode);
    platform_.RunEnded(exitCode);
    if (!Linger(exitCode)) return exitCode;
    if (!viewer_.SeekPending() || platform_.Stopping()) return exitCode;
  }
}

void ViewerHost::BeginRun() {
  viewer_.BeginRun();
  ChoosePresentation();
  const bool forward = viewer_.FastForwarding();
  redraw_ = true;
  soundHeld_ = forward;
  lastNow_ = 0;
  if (!forward) startMs_ = platform_.WallMs();
  platform_.RunBegins(forward);
}

double ViewerHost::WallOf(uint64_t dots) const {
  return startMs_ + 1000.0 * static_cast<double>(dots) / pc::DotsPerSecond;
}

void ViewerHost::Show(uint32_t retrace, uint64_t frame) {
  platform_.Show({retrace, frame, redraw_});
  redraw_ = false;
  shownAny_ = true;
}

void ViewerHost::ClockAdvanced(uint64_t now) {
  viewer_.ClockAdvanced(now);
  const bool forward = viewer_.FastForwarding();
  platform_.ClockMoved(now, forward);
  if (forward) {  // brought to a seek's frame: no waiting, no drawing
    lastNow_ = now;
    return;
  }
  platform_.TakeInput();
  if (Ending()) return;  // let the machine reach its safe point at once
  if (viewer_.Holds(pc::RetraceCount())) HoldWhilePaused();
  if (Ending()) return;
  // The notice line is on the screen from the start, not after the first delay.
  if (!shownAny_) Show(pc::RetraceCount(), FrameShowing(lastNow_));
  const bool onTime = WaitUntil(now);
  const uint64_t before = lastNow_;
  lastNow_ = now;
  platform_.TakeInput();
  if (Ending()) return;
  // Paused at the last look: held before the frame is shown, as in the wait.
  if (viewer_.Holds(pc::RetraceCount())) HoldWhilePaused();
  if (Ending()) return;
  platform_.WallReached(now);
  if (!displayKnown_) ChoosePresentation();
  if (chosen_ == PresentMode::Exact) {
    if (onTime) Show(pc::RetraceCount(), FrameShowing(now));
  } else {
    PresentForRefresh(before, now);
  }
}

// ---- The presentation --------------------------------------------------------------------

void ViewerHost::ChoosePresentation() {
  displayKnown_ = true;
  const DisplayFacts display = platform_.Display();
  const PresentMode chosen = ChosenPresentMode(asked_, display.Hertz);
  const bool inStep = chosen != PresentMode::Exact && display.CanWaitForIt;
  if (!metered_ || display.Hertz != displayHertz_) {
    meter_ = RefreshMeter(display.Hertz);
    metered_ = false;
    lastRefreshMs_ = -1;
  }
  displayHertz_ = display.Hertz;
  if (chosen == chosen_ && inStep == inStep_ && told_) return;
  chosen_ = chosen;
  inStep_ = inStep;
  told_ = true;
  platform_.Presenting(chosen_, inStep_, display.Hertz);
}

void ViewerHost::Refreshed(double wallMs) {
  if (!(wallMs >= 0)) return;
  meter_.Woke(static_cast<uint64_t>(wallMs * (pc::DotsPerSecond / 1000.0)));
  metered_ = true;
}

void ViewerHost::RefreshesAt(double wallMs, double periodMs) {
  givenPhaseMs_ = wallMs;
  givenPeriodMs_ = periodMs;
}

double ViewerHost::NextRefreshMs(double wallMs) const {
  const bool given = givenPeriodMs_ > 0;
  const double periodMs = given ? givenPeriodMs_ : 1000.0 * meter_.PeriodDots() / pc::DotsPerSecond;
  const double phaseMs = given      ? givenPhaseMs_
                         : metered_ ? 1000.0 * static_cast<double>(meter_.Timing().PhaseDots) / pc::DotsPerSecond
                                    : 0;
  const double k = std::ceil((wallMs - phaseMs) / periodMs - 1e-6);
  return phaseMs + k * periodMs;
}

uint64_t ViewerHost::DotsOf(double wallMs) const {
  const double dots = (wallMs - startMs_) * (pc::DotsPerSecond / 1000.0);
  return dots > 0 ? static_cast<uint64_t>(std::llround(dots)) : 0;
}

// The machine's clock went from `before` to `now` and the wall clock has reached it. Frame f
// is finished when the clock crosses (f + 1) frames, and shows from then on (as in exact, where
// it goes out at that moment); a refresh shows the last frame finished by its moment, the one
// the capture's rule gives for the refresh's moment one frame earlier. Paced: the screen goes
// out when the refresh to come falls before the next frame is finished, once for that
// refresh. Blend: every finished frame goes into the refresh's mix, which goes out then.
void ViewerHost::PresentForRefresh(uint64_t before, uint64_t now) {
  const uint64_t finished = FrameOfDots(now) - FrameOfDots(before);
  if (finished == 0) return;  // within a frame: what is drawn now shows in the next one
  const double wall = platform_.WallMs();
  const double refresh = NextRefreshMs(wall);
  const double periodMs = givenPeriodMs_ > 0 ? givenPeriodMs_ : 1000.0 * meter_.PeriodDots() / pc::DotsPerSecond;
  const bool due = PacedFrame(DotsOf(refresh)) == FrameOfDots(now) && refresh > lastRefreshMs_ + periodMs / 2;
  const bool blend = chosen_ == PresentMode::Blend;
  if (!due && !blend) return;
  if (due) lastRefreshMs_ = refresh;
  // The screen as it stands is the last finished frame's: nothing was drawn since it finished.
  ShownMoment moment{pc::RetraceCount(), FrameOfDots(now) - 1, redraw_};
  moment.Mixed = blend;
  moment.Frames = static_cast<uint32_t>(std::min<uint64_t>(finished, 1000));
  moment.Goes = due;
  platform_.Show(moment);
  if (due) redraw_ = false;
  shownAny_ = true;
}

bool ViewerHost::WaitUntil(uint64_t now) {
  for (;;) {
    const double due = WallOf(now), wall = platform_.WallMs();
    if (wall >= due) {
      const double late = wall - due;
      if (late > LongestStallMs) startMs_ += late;
      return late <= FrameMs;
    }
    // A long wait (the delay at start-up) goes in slices, so that the input, a closed window
    // or a signal are seen at once instead of after it.
    platform_.TakeInput();
    if (Ending()) return false;
    // Paused while the frame was waited for: held before it is shown, so the frame held is
    // the one the viewer was told of (the run's place on the wall clock moves on meanwhile).
    if (viewer_.Holds(pc::RetraceCount())) {
      HoldWhilePaused();
      if (Ending()) return false;
      continue;
    }
    platform_.WaitFor(due - wall);
  }
}

void ViewerHost::WaitTill(double dueMs) {
  for (double wall = platform_.WallMs(); wall < dueMs; wall = platform_.WallMs()) platform_.WaitFor(dueMs - wall);
}

void ViewerHost::HoldWhilePaused() {
  platform_.SoundHeld(true);
  redraw_ = true;
  const double heldFrom = platform_.WallMs();
  while (viewer_.Holds(pc::RetraceCount()) && !Ending()) {
    Show(pc::RetraceCount() + 1, FrameShowing(pc::Now()));
    platform_.TakeInput();
    if (!viewer_.Holds(pc::RetraceCount()) || Ending()) break;
    platform_.WaitFor(HoldSliceMs);
  }
  // The machine's clock stood still meanwhile; so does its place on the wall clock.
  startMs_ += platform_.WallMs() - heldFrom;
  if (!viewer_.Paused() && !soundHeld_) platform_.SoundHeld(false);
}

void ViewerHost::RetraceReturned(uint32_t count) {
  if (viewer_.RetraceReturned(count)) TargetReached(count);
  platform_.RetraceSeen(count, viewer_.FastForwarding());
}

// The seek's frame: the wall clock takes up the machine's from here, and the sound plays on.
void ViewerHost::TargetReached(uint32_t count) {
  shownFrom_ = count;
  const uint64_t now = pc::Now();
  startMs_ = platform_.WallMs() - 1000.0 * static_cast<double>(now) / pc::DotsPerSecond;
  lastNow_ = now;
  soundHeld_ = false;
  if (!viewer_.Paused()) platform_.SoundHeld(false);
  redraw_ = true;
  Show(count, FrameShowing(now));
}

void ViewerHost::ConsoleLine(const std::string& text) {
  if (viewer_.ConsoleLineDue(text)) platform_.ConsoleLine(text);  // a seek's run says it again
}

bool ViewerHost::SoundOutputStarted(const pc::SoundFormat& format) {
  viewer_.SoundOutputStarted(format);
  return platform_.SoundStarted(format, soundHeld_ || viewer_.Paused());
}

void ViewerHost::SoundOutputStopped() {
  viewer_.SoundOutputStopped();
  platform_.SoundStopped(viewer_.SeekPending());
}

bool ViewerHost::Linger(int exitCode) {
  if (!platform_.Lingers(exitCode)) return false;
  lingering_ = true;
  lingerEnds_ = false;
  // The machine's clock has stopped with the program; the picture goes on at its pace.
  uint32_t retrace = pc::RetraceCount();
  double due = platform_.WallMs();
  for (uint64_t frame = FrameOnScreen(pc::Now(), true);; ++frame, ++retrace) {
    platform_.TakeInput();
    if (lingerEnds_ || platform_.Stopping() || viewer_.SeekPending()) break;
    platform_.LingerFrame(retrace, frame);
    if (viewer_.SeekPending() || platform_.Stopping()) break;
    Show(retrace, frame);
    due += FrameMs;
    WaitTill(due);
    const double wall = platform_.WallMs();
    if (wall > due + FrameMs) due = wall;  // fell behind: no racing to catch up
  }
  lingering_ = false;
  return true;
}
