// The browser page as a platform of the viewer's host (host/common/watching/viewer_host): its clock,
// and waits that give the browser its turn (the one blocking run is suspended and resumed by
// ASYNCIFY), the page's keys, the screen drawn into the page's canvas, the sound fed to Web
// Audio, the run's pages as captions, and the holds a test asks for. The page's glue
// (web/rovuruva-page.js) does the browser side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/keys/key_script.h"
#include "host/common/pictures/picture_scaler.h"
#include "host/common/text/subtitles.h"
#include "host/common/pictures/text_raster.h"
#include "host/common/watching/viewer.h"
#include "host/common/watching/viewer_host.h"
#include "host/web/web_sound.h"
#include "pc/host.h"

class WebPage : public ViewerPlatform, public ViewerScreen {
 public:
  WebPage();
  // Keys delivered by retrace, as a capture delivers them: a test run and its capture match.
  KeyScript Keys;
  // The run's pages as text: whenever the frame shown begins another cue, the page's live
  // region is given its text (a screen reader reads it out).
  SubtitleTimeline Captions;
  // The monitor's look (crt, crt-mask): drawn here at the canvas's size on the screen, in
  // device pixels. Any other scaler: the frame at its own size, the browser enlarges it.
  Scaling Scaler = Scaling::Sharp;
  int OutputWidth = 0, OutputHeight = 0;
  // Set: a frame a test holds is drawn again (another scaler or size), then cleared.
  bool Repaint = false;
  // The presentation asked for (the address's present=).
  PresentMode AskedPresent = PresentMode::Auto;

  // ViewerPlatform
  void Attach(ViewerHost& host) override {
    host_ = &host;
    host.AskPresentMode(AskedPresent);
  }
  double WallMs() override;
  void WaitFor(double ms) override;
  void TakeInput() override;
  void Show(const ShownMoment& moment) override;
  DisplayFacts Display() override;
  void Presenting(PresentMode mode, bool inStep, double hertz) override;
  bool SoundStarted(const pc::SoundFormat& format, bool held) override;
  void SoundStopped(bool forSeek) override;
  void ClockMoved(uint64_t now, bool forward) override;
  void WallReached(uint64_t now) override;
  void RetraceSeen(uint32_t count, bool forward) override;
  void ConsoleLine(const std::string& text) override;
  void Traced(const pc::TraceEvent& event) override;
  void RunBegins(bool forward) override;
  void RunEnded(int exitCode) override;
  void LingerFrame(uint32_t retrace, uint64_t frame) override;

  // An animation frame of the page began at `ms` (requestAnimationFrame's timestamp, on the
  // wall clock's scale): the display's refresh, measured here and by the viewer's host.
  void Refreshed(double ms);

  // ViewerScreen: a picture is the canvas, and a run its text, downloaded under the viewer's name.
  bool WritePictures(const std::string& folder, const std::string& stem, std::string& status) override;
  bool WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                std::string& status) override;
  // The keys scripted in the address: delivered every run, after the session's own.
  std::vector<LoggedKey> OwnKeys() const override { return Keys.Bytes(); }

 private:
  void AtRetrace(uint32_t count);
  void TakePageKeys();
  // Holds the run while the page asks to (a test reading the canvas at a chosen retrace),
  // machine frame `frame` on the canvas.
  void HoldIfAsked(uint32_t count, uint64_t frame);
  // Draws the screen as machine frame `frame` shows it, `retrace` the count the page is told.
  void Present(uint32_t retrace, uint64_t frame);
  void SendSound(size_t frames);
  // The display's rate from the animation frames' spacing (0 until enough were seen).
  double MeasuredHertz() const;

  ViewerHost* host_ = nullptr;
  double lastYieldMs_ = 0;
  bool startHandled_ = false;
  SoundStream sound_;
  std::unique_ptr<IndexedFrame> frame_ = std::make_unique<IndexedFrame>();
  std::vector<uint32_t> pixels_;
  PictureScaler scaler_;
  std::vector<uint32_t> scaled_;
  uint32_t rgba_[256] = {};
  uint32_t dacVersion_ = 0;
  bool dacBuilt_ = false;
  // What a held run last drew, so that its looks at the input do not draw it again.
  struct Drawn {
    uint32_t Retrace = 0;
    uint64_t Frame = 0;
    Scaling Scaler = Scaling::Sharp;
    int Width = 0, Height = 0;
    bool operator==(const Drawn&) const = default;
  } drawn_;
  uint64_t announcedFrom_ = UINT64_MAX;  // the first frame of the cue last given to the page
  // The animation frames: the first one's moment, how many since, the last one's.
  double firstRefreshMs_ = -1, lastRefreshMs_ = -1;
  uint64_t refreshes_ = 0;              // periods between them
  double periodMs_ = 0;                 // the spacing as it is followed
  double presentedHertz_ = 0;           // the rate the presentation was chosen for
};
