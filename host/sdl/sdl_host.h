// The desktop window: shows the PC's screen at 4:3, paces the machine's clock to the wall
// clock, turns keys into scan codes and plays the sound output.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/common/dac_colours.h"
#include "host/common/viewer.h"
#include "host/common/screen_change.h"
#include "host/common/text_raster.h"
#include "host/sdl/full_screen.h"
#include "host/sdl/renderer_choice.h"
#include "host/sdl/sdl_presenter.h"
#include "host/sdl/window_options.h"
#include "pc/host.h"

class SdlHost : public pc::Host, public ViewerScreen {
 public:
  // Opens the window. Without a display (no video driver, no window) it returns nullptr and
  // says why; the caller tells the user that rovuruva-capture renders without one.
  // `renderer` picks the way of drawing (renderer_choice.h).
  static std::unique_ptr<SdlHost> Open(std::string& why, RendererRequest renderer = RendererRequest::Auto);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Takes the present moment as the machine's clock 0; call it right before RunProgram.
  void RestartClock();

  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  void ConsoleLine(const std::string& text) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;

  // After the program has ended: keeps showing its last screen, with the cursor blinking,
  // until a key is pressed, the window is closed, a signal arrives or the viewer seeks.
  void Linger();

  // The viewer's controls (host/sdl/viewer_controls.cpp): the viewer the window's keys go
  // to, the options the window was started with, and the window's own start of each run
  // (after the viewer's). Its pictures and runs go under names nobody has yet, so they never
  // replace a file (the intro's own included).
  void AttachViewer(Viewer& viewer, const WindowOptions& options);
  void BeginRun();
  // The viewer's side (ViewerScreen).
  void RunEnding() override;
  void SoundLevel(int level) override;
  bool WritePictures(const std::string& folder, const std::string& stem, std::string& status) override;
  // What the viewer ends with, for the settings file: the card, volume, mute, scaler, full
  // screen, and the window's size unless it is full screen.
  Settings ViewerSettings() const;
  bool WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                std::string& status) override;

  // Whether the user closed the window; a stop signal shows in SignalExitCode instead.
  bool WindowClosed() const { return windowClosed_; }
  // Whether an audio device is open and playing the sound output.
  bool AudioOpen() const { return audioOpen_; }
  // 130 after SIGINT, 143 after SIGTERM, 129 after SIGHUP, 0 when no signal arrived.
  int SignalExitCode() const;

 private:
  SdlHost() = default;
  // Handles the pending events; returns true when a key went down for the program.
  bool PumpEvents(bool forwardKeys);
  void HandleKey(const SDL_KeyboardEvent& key, bool forwardKeys, bool& keyDown);
  void CheckSignals();
  // Waits until the wall clock reaches the machine's moment `now`; returns false when the
  // wall clock is more than a frame ahead already (the frame is then not shown).
  bool WaitUntil(uint64_t now);
  void SleepTicks(uint64_t ticks) const;
  void Present(bool blinkOn);

  // The viewer's controls (host/sdl/viewer_controls.cpp).
  bool HandleViewerKey(const SDL_KeyboardEvent& key);
  void HandleViewerEvent(const SDL_Event& event);
  void Deliver(uint8_t code);
  void HoldWhilePaused();
  void TargetReached();
  void ToggleFullscreen();
  void UpdateTitle();
  void UpdatePointer();
  const OverlayImage* KeyOverlay();
  double WallMs() const;

  Viewer* viewer_ = nullptr;
  Scaling scaling_ = Scaling::Sharp;
  CardChoice card_ = CardChoice::FromEnvironment;  // the card the window was started with
  bool overlay_ = false;
  OverlayImage overlayImage_;   // the keys, drawn once
  std::string title_;
  uint64_t lastMotionTicks_ = 0;
  bool pointerShown_ = true;
  bool holdAudio_ = false;      // the device is held while a run is brought forward

  SDL_Window* window_ = nullptr;
  FullScreen fullScreen_;  // the windowed size and place to go back to
  std::unique_ptr<SdlPresenter> presenter_;
  ScreenChange shown_;                      // what the window shows now
  int shownWidth_ = 0, shownHeight_ = 0;
  bool redraw_ = true;

  uint64_t ticksPerSecond_ = 0;
  uint64_t startTicks_ = 0;
  uint64_t lastNow_ = 0;

  DacColours colours_;
  std::unique_ptr<IndexedFrame> frame_ = std::make_unique<IndexedFrame>();

  bool report_ = false;
  uint64_t framesDrawn_ = 0;

  bool windowClosed_ = false;
  bool stopRequested_ = false;
  bool audioOpen_ = false;
  // The sound output started before the first frame was shown: the device (whose opening
  // may take a while) is opened right after it.
  bool audioPending_ = false;
  pc::SoundFormat audioFormat_{};
  bool audioFailureTold_ = false;
  void OpenAudio();
  // Host keys are swallowed with their release as well.
  bool swallowed_[SDL_NUM_SCANCODES] = {};
};

// Scan-code set 1 for an SDL key: the make code in the low byte, 0xE0 in bits 8-15 for an
// extended key; 0 for keys without one. The break code is the make code | 80h.
uint16_t ScanCodeSet1(SDL_Scancode code);

