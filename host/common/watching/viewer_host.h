// The one host of a run under the viewer, for the window, the page and the tests alike: the
// machine's callbacks into the Viewer, the run paced to the wall clock, held while paused,
// brought forward without pacing for a seek and taken up from its target, the sound handed
// over, and the last screen staying after the end. What a platform gives it is the small
// interface `ViewerPlatform`: a wall clock and a wait, input, a frame to show, sound out and
// the end. A new viewer action is the Viewer's rule, its key, and its drawing in a platform's
// face; none of it is written here twice.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/watching/presentation.h"
#include "host/common/watching/refresh_meter.h"
#include "host/common/watching/viewer.h"
#include "pc/host.h"

class ViewerHost;

// The screen as the platform is to show it.
struct ShownMoment {
  uint32_t Retrace = 0;  // the retraces the page is told of (the frame it counts)
  uint64_t Frame = 0;    // the machine frame on screen (its blink phase)
  bool Redraw = false;   // everything again: a new run, a seek's landing, a pause
  // Blend: the screen goes into the refresh's mix with the weight of `Frames` machine frames
  // (the frames it stood for since the last look); the mix goes out, shared out over all the
  // frames it holds as the capture's --blend mixes them, only when `Goes`. A platform that
  // does not mix shows the screen when `Goes`.
  bool Mixed = false;
  uint32_t Frames = 1;
  bool Goes = true;
};

// What a platform knows of its display.
struct DisplayFacts {
  double Hertz = 0;          // its refresh rate (0: not known)
  bool CanWaitForIt = false; // a picture shown can wait for the next refresh (vsync)
};

// What the window, the page and the tests' script give the viewer's host. (What the Viewer
// itself asks of them, pictures, saved runs and the sound's level, is its ViewerScreen.)
class ViewerPlatform {
 public:
  virtual ~ViewerPlatform() = default;
  // Called once the host is made: where the platform's input goes.
  virtual void Attach(ViewerHost& host) { (void)host; }

  // ---- The wall clock --------------------------------------------------------------------
  // A steady clock in milliseconds, of any origin.
  virtual double WallMs() = 0;
  // Waits about `ms` (a platform may wait less: input is looked at between waits).
  virtual void WaitFor(double ms) = 0;

  // ---- Input and the end -----------------------------------------------------------------
  // Hands what came since the last look to the host: the viewer's actions (ViewerHost::Act),
  // the intro's bytes (ViewerHost::IntroKey), a key that ends the last screen (EndLinger).
  virtual void TakeInput() = 0;
  // The platform is ending: a closed window, a signal, a script played out. The platform
  // asks the machine to stop (pc::RequestStop) itself.
  virtual bool Stopping() { return false; }

  // ---- The picture -----------------------------------------------------------------------
  virtual void Show(const ShownMoment& moment) = 0;
  // The display, asked at each run's start and after DisplayChanged.
  virtual DisplayFacts Display() { return {}; }
  // How the host presents from now on: `mode` as chosen (never auto) and, `inStep`, each
  // picture waits for the refresh (vsync on; else off). `hertz` the rate it was chosen for.
  virtual void Presenting(PresentMode mode, bool inStep, double hertz) { (void)mode, (void)inStep, (void)hertz; }

  // ---- The sound -------------------------------------------------------------------------
  // The machine's output started; `held` while the run is brought forward or paused (the
  // device stays silent). False when nothing plays it.
  virtual bool SoundStarted(const pc::SoundFormat& format, bool held) = 0;
  virtual void SoundHeld(bool held) { (void)held; }
  // The output stopped; `forSeek` when the next run takes it up at once.
  virtual void SoundStopped(bool forSeek) = 0;

  // ---- The run ---------------------------------------------------------------------------
  // The machine's clock moved to `now` (`forward`: while the run is brought forward, when
  // nothing waits), before the host looks at the input or waits.
  virtual void ClockMoved(uint64_t now, bool forward) { (void)now, (void)forward; }
  // The wall clock reached the machine's moment `now`, right before its frame is shown.
  virtual void WallReached(uint64_t now) { (void)now; }
  // After each retrace the machine returned from (`forward` as above).
  virtual void RetraceSeen(uint32_t count, bool forward) { (void)count, (void)forward; }
  virtual void ConsoleLine(const std::string& text) = 0;
  virtual void Traced(const pc::TraceEvent& event) { (void)event; }
  // A run begins (`forward`: brought forward to a seek's target first).
  virtual void RunBegins(bool forward) { (void)forward; }
  // A run ended by itself.
  virtual void RunEnded(int exitCode) { (void)exitCode; }
  // Whether the last screen stays after the end (a run-time error's end may not).
  virtual bool Lingers(int exitCode) {
    (void)exitCode;
    return true;
  }
  // Each frame while the last screen stays, before it is shown (`retrace` counted on from
  // the run's last, `frame` the machine frame the screen shows).
  virtual void LingerFrame(uint32_t retrace, uint64_t frame) { (void)retrace, (void)frame; }
};

class ViewerHost : public pc::Host {
 public:
  ViewerHost(Viewer& viewer, ViewerPlatform& platform);
  ViewerHost(const ViewerHost&) = delete;
  ViewerHost& operator=(const ViewerHost&) = delete;

  Viewer& ViewerOf() { return viewer_; }
  const Viewer& ViewerOf() const { return viewer_; }

  // ---- Input, from the platform ----------------------------------------------------------
  // A viewer's action (`repeat` for a key held down), timed by the platform's wall clock.
  void Act(ViewerAction action, bool repeat);
  // A byte for the intro, logged by the session at the retrace it arrives after.
  void IntroKey(uint8_t code);
  // A move to frame `frame` (the seek bar's click or drag).
  void SeekToFrame(uint32_t frame) { viewer_.SeekToFrame(frame); }
  // While the last screen stays: a key for the program ends it (the window's way).
  void EndLinger() { lingerEnds_ = true; }
  bool Lingering() const { return lingering_; }

  // ---- The runs --------------------------------------------------------------------------
  // The loop of runs: a run, again from the session's target after a seek, and after the
  // end the last screen until the viewer seeks or the platform ends. The last run's exit code.
  int Run(void (*program)(), const pc::MachineSettings& settings);
  // One run's start, as Run makes it (for callers running the machine themselves).
  void BeginRun();
  // The platform held the machine `ms` inside one of its calls (the page while a test reads
  // its canvas): the run's place on the wall clock moves on by as much.
  void StoodStill(double ms) { startMs_ += ms; }
  // The retrace a seek's run reached its target at (0: none yet).
  uint32_t ShownFrom() const { return shownFrom_; }

  // ---- The presentation ------------------------------------------------------------------
  // The mode the user asked for (auto by default); taken at the next run's start.
  void AskPresentMode(PresentMode asked) { asked_ = asked; displayKnown_ = false; }
  // The display may have changed (the window moved to another one): asked again at once.
  void DisplayChanged() { displayKnown_ = false; }
  // The mode chosen for the display (exact until the first run), and its rate as used.
  PresentMode Presented() const { return chosen_; }
  double MeasuredHertz() const { return givenPeriodMs_ > 0 ? 1000.0 / givenPeriodMs_ : meter_.Hertz(); }
  // A refresh happened at wall-clock moment `wallMs` (a picture waited for went out, or the
  // page's animation frame): what the refreshes' timing is measured from.
  void Refreshed(double wallMs);
  // A platform that knows its refreshes exactly (the page's animation frames carry the
  // refresh's own moment) says the latest one and the period instead.
  void RefreshesAt(double wallMs, double periodMs);
  // The first refresh due at or after wall-clock moment `wallMs` (paced and blend).
  double NextRefreshMs(double wallMs) const;

  // ---- The machine's callbacks -----------------------------------------------------------
  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  void ConsoleLine(const std::string& text) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;
  void Traced(const pc::TraceEvent& event) override { platform_.Traced(event); }

 private:
  bool Ending() const { return viewer_.SeekPending() || platform_.Stopping(); }
  // Waits until the wall clock reaches the machine's moment `now`; false when it is more
  // than a frame past it already (the frame is then not shown) or the run is ending.
  bool WaitUntil(uint64_t now);
  void WaitTill(double dueMs);
  void HoldWhilePaused();
  void TargetReached(uint32_t count);
  // After the end: true when the last screen stayed (the viewer may have sought meanwhile).
  bool Linger(int exitCode);
  void Show(uint32_t retrace, uint64_t frame);
  // The display asked and the mode chosen, when not known yet.
  void ChoosePresentation();
  // Paced and blend: shows what the refresh to come shows, once its frames are finished.
  void PresentForRefresh(uint64_t before, uint64_t now);
  // The machine time of this run at wall-clock moment `wallMs` (before its start: 0).
  uint64_t DotsOf(double wallMs) const;
  // The wall clock's moment of machine time `dots` in this run.
  double WallOf(uint64_t dots) const;

  Viewer& viewer_;
  ViewerPlatform& platform_;
  double startMs_ = 0;      // the wall clock at the machine's time 0 of this run
  uint64_t lastNow_ = 0;    // the machine's time last reached
  bool soundHeld_ = false;  // the device is held while a run is brought forward
  bool redraw_ = true;
  bool shownAny_ = false;   // the first screen went up before the first wait
  bool lingering_ = false, lingerEnds_ = false;
  uint32_t shownFrom_ = 0;

  PresentMode asked_ = PresentMode::Auto, chosen_ = PresentMode::Exact;
  bool displayKnown_ = false;
  bool inStep_ = false;          // the platform's pictures wait for the refresh
  double displayHertz_ = 0;      // the rate the platform gave
  bool told_ = false;            // the platform was told the mode
  RefreshMeter meter_{0};
  bool metered_ = false;         // the meter has had a refresh
  double lastRefreshMs_ = -1;    // the refresh a picture last went out for
  double givenPhaseMs_ = 0, givenPeriodMs_ = 0;  // RefreshesAt's (0: measured by the meter)
};
