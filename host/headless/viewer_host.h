// The viewer without a screen: the machine's callbacks into a Viewer, the sound pulled in step
// with the clock (as a recording in step takes it) once a seek's target is reached, and the
// viewer's presses played from a script whose time is counted in frames watched, held frames
// included. Tests and the seek benchmark drive the Viewer the programs use through it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/common/sound_clock.h"
#include "host/common/viewer.h"
#include "host/headless/headless_host.h"

// One press: `after` frames watched since the press before it (0: at once, a quick press),
// then either a viewer's action or a byte for the intro.
struct ViewerPress {
  uint32_t After = 0;
  ViewerAction Action = ViewerAction::None;
  int Code = -1;  // a byte for the intro when Action is None
  bool Repeat = false;
};

class HeadlessViewerHost : public HeadlessHost {
 public:
  explicit HeadlessViewerHost(Viewer& viewer) : viewer_(viewer) {}
  uint32_t StopAt = 0;       // ends a run once this many retraces have returned (0: never)
  bool KeepSamples = false;  // keeps what is pulled in Samples
  // Pulls only whole pieces of this many frames, as an audio device's callback takes them
  // (0: all that is due at each step of the clock, as a recording in step takes it).
  uint32_t PullPiece = 0;

  std::vector<uint8_t> Samples;  // the card's bytes from output frame FirstFrame on
  uint64_t FirstFrame = 0;
  uint64_t Pulled() const { return sound_.Taken; }  // output frames due so far, skipped or pulled
  uint32_t ShownFrom = 0;                      // where the viewer reached its target

  // The script, played in order; `Pressing(i)` is called right before press i is made,
  // `Pressed(i)` right after.
  std::vector<ViewerPress> Script;
  std::function<void(size_t)> Pressing, Pressed;
  bool ScriptDone() const { return next_ >= Script.size(); }
  // Frames watched while the run stands after its end (the last screen staying), for presses
  // due then; false once the script is done and nothing was asked.
  bool Linger();

  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  void ConsoleLine(const std::string& text) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;

 protected:
  // After each retrace watched, once the viewer has had it.
  virtual void AtRetrace(uint32_t count) { (void)count; }
  Viewer& ViewerOf() { return viewer_; }

 private:
  void Watch();  // one frame of watching: the presses now due
  void Pull(uint64_t now);

  Viewer& viewer_;
  size_t next_ = 0;
  uint64_t watched_ = 0, due_ = 0;
  bool dueSet_ = false;
  bool watchedAny_ = false;
  uint32_t watchedAt_ = 0;  // the retrace count of the last frame watched
  SoundClock sound_;
  std::vector<uint8_t> scratch_;
};
