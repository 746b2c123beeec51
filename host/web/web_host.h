// The browser page as the machine's outside: draws the screen into the page's canvas, paces
// the machine's clock to the wall clock by giving the browser its turn while it waits (the
// one blocking run is suspended and resumed by ASYNCIFY), takes the page's keys and feeds
// the sound output to Web Audio. The page's glue (web/rovuruva-page.js) does the browser side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/key_script.h"
#include "host/common/picture_scaler.h"
#include "host/common/subtitles.h"
#include "host/common/text_raster.h"
#include "host/common/viewer.h"
#include "host/web/web_sound.h"
#include "pc/host.h"

class WebHost : public pc::Host, public ViewerScreen {
 public:
  WebHost();
  // Keys delivered by retrace, as a capture delivers them: a test run and its capture match.
  KeyScript Keys;

  // Takes the present moment as the machine's clock 0; call it right before RunProgram.
  void RestartClock();

  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  void ConsoleLine(const std::string& text) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;
  // The run's events go to its captions.
  void Traced(const pc::TraceEvent& event) override;

  // After the program has ended: the last screen stays, its cursor blinking at the
  // frames' pace, for as long as the page is open or until the viewer seeks.
  void Linger();

  // The viewer the page's controls go to (host/common/viewer), and the page's own start of
  // each run (after the viewer's).
  void AttachViewer(Viewer& viewer) { viewer_ = &viewer; }
  // The run's pages as text: whenever the frame shown begins another cue, the page's live
  // region is given its text (a screen reader reads it out).
  SubtitleTimeline Captions;
  void NewCaptions();  // for a run from the start
  void AnnounceCredits();
  void BeginRun();
  // The viewer's side: a picture is the canvas, downloaded under the viewer's name.
  bool WritePictures(const std::string& folder, const std::string& stem, std::string& status) override;
  // The monitor's look (crt, crt-mask): drawn here at the canvas's size on the screen, in
  // device pixels. Any other scaler: the frame at its own size, the browser enlarges it.
  Scaling Scaler = Scaling::Sharp;
  int OutputWidth = 0, OutputHeight = 0;
  bool Repaint = false;  // set: a held frame is drawn again (another scaler or size), then cleared
  bool WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                std::string& status) override;
  // The keys scripted in the address: delivered every run, after the session's own.
  std::vector<LoggedKey> OwnKeys() const override { return Keys.Bytes(); }

 private:
  void AtRetrace(uint32_t count);
  void TakePageKeys();
  // Gives the browser its turn until the wall clock reaches the machine's moment `now`;
  // false when the wall clock is more than a frame ahead already (the frame is not shown).
  bool WaitUntil(uint64_t now);
  // Holds the run while the page asks to (a test reading the canvas at a chosen retrace),
  // machine frame `frame` on the canvas.
  void HoldIfAsked(uint32_t count, uint64_t frame);
  // Draws the screen as machine frame `frame` shows it, `retrace` the count the page is told.
  void Present(uint32_t retrace, uint64_t frame);
  void SendSound(size_t frames);

  bool FastForwarding() const { return viewer_ && viewer_->FastForwarding(); }
  void HoldWhilePaused();

  Viewer* viewer_ = nullptr;
  double startMs_ = 0;
  double lastYieldMs_ = 0;
  uint32_t retraces_ = 0;
  bool startHandled_ = false;
  bool firstShown_ = false;  // the first screen went up before the first wait
  SoundStream sound_;
  std::unique_ptr<IndexedFrame> frame_ = std::make_unique<IndexedFrame>();
  std::vector<uint32_t> pixels_;
  PictureScaler scaler_;
  std::vector<uint32_t> scaled_;
  uint32_t rgba_[256] = {};
  uint32_t dacVersion_ = 0;
  bool dacBuilt_ = false;
  uint64_t announcedFrom_ = UINT64_MAX;  // the first frame of the cue last given to the page
};
