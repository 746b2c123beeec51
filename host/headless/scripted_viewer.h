// The viewer without a screen: a platform of the one viewer host (host/common/watching/viewer_host)
// whose wall clock is counted, not read, and whose presses are played from a script timed in
// frames watched, held frames included. The sound is pulled in step with the clock (as a
// recording in step takes it) once a seek's target is reached. The tests and the seek
// benchmark drive the very host the window and the page run through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/common/watching/sound_clock.h"
#include "host/common/watching/viewer.h"
#include "host/common/watching/viewer_host.h"

// One press: `after` frames watched since the press before it (0: at once, a quick press),
// then either a viewer's action or a byte for the intro.
struct ViewerPress {
  uint32_t After = 0;
  ViewerAction Action = ViewerAction::None;
  int Code = -1;  // a byte for the intro when Action is None
  bool Repeat = false;
};

class ScriptedViewer : public ViewerPlatform {
 public:
  explicit ScriptedViewer(Viewer& viewer) : Host(viewer, *this) {}
  ViewerHost Host;  // the machine's host: hand it to pc::RunProgram, or call Host.Run

  uint32_t StopAt = 0;       // ends a run once this many retraces have returned (0: never)
  bool KeepSamples = false;  // keeps what is pulled in Samples
  // Pulls only whole pieces of this many frames, as an audio device's callback takes them
  // (0: all that is due at each step of the clock, as a recording in step takes it).
  uint32_t PullPiece = 0;

  std::vector<uint8_t> Samples;  // the card's bytes from output frame FirstFrame on
  uint64_t FirstFrame = 0;
  uint64_t Pulled() const { return sound_.Taken; }  // output frames due so far, skipped or pulled
  uint32_t ShownFrom() const { return Host.ShownFrom(); }  // where the viewer reached its target
  const std::vector<std::string>& ConsoleLines() const { return console_; }

  // The script, played in order; `Pressing(i)` is called right before press i is made,
  // `Pressed(i)` right after. Once it is played out, a held run or the last screen ends.
  // What the platform says of its display, and what it was shown: with KeepShown each
  // picture and the wall clock's moment it was shown at; each presentation the host chose.
  DisplayFacts DisplayGiven;
  bool KeepShown = false;
  struct Shown {
    ShownMoment Moment;
    double WallMs = 0;
  };
  std::vector<Shown> ShownPictures;
  struct Told {
    PresentMode Mode;
    bool InStep;
    double Hertz;
  };
  std::vector<Told> Presentations;

  std::vector<ViewerPress> Script;
  std::function<void(size_t)> Pressing, Pressed;
  bool ScriptDone() const { return next_ >= Script.size(); }

  // ViewerPlatform
  double WallMs() override { return wallMs_; }
  void WaitFor(double ms) override { wallMs_ += ms; }
  void TakeInput() override;
  bool Stopping() override { return stopAsked_ || (Host.Lingering() && ScriptDone()); }
  void Show(const ShownMoment& moment) override;
  DisplayFacts Display() override { return DisplayGiven; }
  void Presenting(PresentMode mode, bool inStep, double hertz) override;
  bool SoundStarted(const pc::SoundFormat& format, bool held) override;
  void SoundStopped(bool forSeek) override;
  void ClockMoved(uint64_t now, bool forward) override { Pull(now, forward); }
  void RetraceSeen(uint32_t count, bool forward) override;
  void ConsoleLine(const std::string& text) override { console_.push_back(text); }
  void RunBegins(bool forward) override;
  void LingerFrame(uint32_t, uint64_t) override { Watch(); }

 protected:
  // After each retrace watched, once the viewer has had it.
  virtual void AtRetrace(uint32_t count) { (void)count; }
  Viewer& ViewerOf() { return Host.ViewerOf(); }

 private:
  void Watch();  // one frame of watching: the presses now due
  void Pull(uint64_t now, bool forward);

  double wallMs_ = 0;
  bool stopAsked_ = false;
  size_t next_ = 0;
  uint64_t watched_ = 0, due_ = 0;
  bool dueSet_ = false;
  bool watchedAny_ = false;
  uint32_t watchedAt_ = 0;  // the retrace count of the last frame watched
  SoundClock sound_;
  std::vector<uint8_t> scratch_;
  std::vector<std::string> console_;
};
