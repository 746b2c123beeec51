// The desktop window as a platform of the viewer's host (host/common/watching/viewer_host): its wall
// clock and sleeps, its keys as the viewer's actions or scan codes for the intro, the PC's
// screen at 4:3, the audio device, and the window's own chrome (the title, full screen, the
// pointer, the F1 overlay). How the run is paced, held and sought is the host's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/screen_change.h"
#include "host/common/pictures/text_raster.h"
#include "host/common/watching/on_screen.h"
#include "host/common/watching/viewer.h"
#include "host/common/watching/viewer_host.h"
#include "host/sdl/full_screen.h"
#include "host/sdl/renderer_choice.h"
#include "host/sdl/sdl_presenter.h"
#include "host/sdl/window_options.h"
#include "pc/host.h"

class SdlWindow : public ViewerPlatform, public ViewerScreen {
 public:
  // Opens the window. Without a display (no video driver, no window) it returns nullptr and
  // says why; the caller tells the user that rovuruva-capture renders without one.
  // `renderer` picks the way of drawing (renderer_choice.h).
  static std::unique_ptr<SdlWindow> Open(std::string& why, RendererRequest renderer = RendererRequest::Auto);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The options the window was started with: its size, full screen, scaler, card and sound.
  void Configure(const WindowOptions& options);
  // What the viewer ends with, for the settings file: the card, volume, mute, scaler, full
  // screen, and the window's size unless it is full screen.
  Settings ViewerSettings() const;

  // Whether the user closed the window; a stop signal shows in SignalExitCode instead.
  bool WindowClosed() const { return windowClosed_; }
  // Whether an audio device is open and playing the sound output.
  bool AudioOpen() const { return audioOpen_; }
  // 130 after SIGINT, 143 after SIGTERM, 129 after SIGHUP, 0 when no signal arrived.
  int SignalExitCode() const;

  // ViewerPlatform
  void Attach(ViewerHost& host) override;
  double WallMs() override;
  void WaitFor(double ms) override;
  void TakeInput() override;
  bool Stopping() override;
  void Show(const ShownMoment& moment) override;
  DisplayFacts Display() override;
  void Presenting(PresentMode mode, bool inStep, double hertz) override;
  bool SoundStarted(const pc::SoundFormat& format, bool held) override;
  void SoundHeld(bool held) override;
  void SoundStopped(bool forSeek) override;
  void ConsoleLine(const std::string& text) override;
  void Traced(const pc::TraceEvent& event) override;  // ROVURUVA_REPORT=1: one line each
  void RunBegins(bool forward) override;
  bool Lingers(int exitCode) override;

  // ViewerScreen: pictures at the window's size and saved runs, under names nobody has yet.
  void SoundLevel(int level) override;
  bool WritePictures(const std::string& folder, const std::string& stem, std::string& status) override;
  bool WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                std::string& status) override;

 private:
  SdlWindow() = default;
  // Handles the pending events; returns true when a key went down for the program.
  bool PumpEvents(bool forwardKeys);
  void HandleKey(const SDL_KeyboardEvent& key, bool forwardKeys, bool& keyDown);
  bool HandleViewerKey(const SDL_KeyboardEvent& key);
  void HandleMouse(const SDL_Event& event);
  void CheckSignals();
  // Draws the screen; `goes` false: into a blend's mix, not yet to the display.
  void Present(bool blinkOn, bool goes = true);
  void OpenAudio();
  void ToggleFullscreen();
  // Full screen in the desktop's mode, or with `native` the display's 70 Hz one when it has one.
  void EnterFullscreen();
  void UpdateTitle();
  void UpdatePointer();
  const OverlayImage* KeyOverlay();
  // The on-screen display: what it shows now as one text (a change draws the window again),
  // and its panels over `picture`.
  std::string OnScreenNow(double wallMs);
  void PlaceOnScreen(const SDL_Rect& picture, double wallMs, std::vector<PlacedOverlay>& overlays);
  // The seek bar under the pointer at window point x, y; `seek` moves there.
  bool OnBar(int x, int y) const;
  void SeekAlongBar(int x);

  ViewerHost* host_ = nullptr;
  Scaling scaling_ = Scaling::Sharp;
  CardChoice card_ = CardChoice::FromEnvironment;  // the card the window was started with
  int volume_ = 100;
  bool muted_ = false;
  bool overlay_ = false;
  OverlayImage overlayImage_;   // the keys, drawn again when the presentation's line changes
  PresentMode present_ = PresentMode::Auto;  // as asked
  FullscreenMode fullscreenMode_ = FullscreenMode::Desktop;
  bool inStep_ = false;         // pictures wait for the refresh (vsync on)
  uint32_t mixHeld_ = 0;        // blend: the machine frames in the mix being made
  std::string presenting_;      // the presentation's line, for the overlay and the report
  std::string title_;
  uint64_t lastMotionTicks_ = 0;
  bool pointerShown_ = true;

  bool osdOn_ = true;
  OnScreen osd_;
  std::string osdShown_;        // OnScreenNow when last drawn
  OverlayImage messageImage_, barImage_;
  std::string messageMade_, barMade_;  // what the images were made from
  uint64_t imageVersions_ = 0;
  std::vector<PlacedOverlay> overlays_;
  bool barShown_ = false;       // the bar as last drawn: where, how enlarged, its span
  SDL_Rect barRect_{0, 0, 0, 0};
  int barScale_ = 1;
  uint32_t barLength_ = 1;
  bool dragging_ = false;
  uint32_t draggedTo_ = UINT32_MAX;
  int pointerX_ = -1, pointerY_ = -1;  // the pointer's last place on the screen (-1: none seen yet)

  SDL_Window* window_ = nullptr;
  FullScreen fullScreen_;  // the windowed size and place to go back to
  std::unique_ptr<SdlPresenter> presenter_;
  ScreenChange shown_;                      // what the window shows now
  int shownWidth_ = 0, shownHeight_ = 0;
  bool redraw_ = true;

  uint64_t ticksPerSecond_ = 0;
  uint64_t originTicks_ = 0;  // the wall clock's 0

  DacColours colours_;
  std::unique_ptr<IndexedFrame> frame_ = std::make_unique<IndexedFrame>();

  bool report_ = false;
  uint64_t framesDrawn_ = 0;

  bool windowClosed_ = false;
  bool stopRequested_ = false;  // this run was asked to stop (a signal, the window closed)
  bool audioOpen_ = false;
  bool audioHeld_ = false;      // the host holds the sound (a run brought forward, a pause)
  // The sound output started before the first frame was shown: the device (whose opening
  // may take a while) is opened right after it.
  bool audioPending_ = false;
  pc::SoundFormat audioFormat_{};
  bool audioFailureTold_ = false;
  // Host keys are swallowed with their release as well.
  bool swallowed_[SDL_NUM_SCANCODES] = {};
};

// Scan-code set 1 for an SDL key: the make code in the low byte, 0xE0 in bits 8-15 for an
// extended key; 0 for keys without one. The break code is the make code | 80h.
uint16_t ScanCodeSet1(SDL_Scancode code);
