#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/watching/frame_clock.h"
#include "host/common/options/option_text.h"
#include "host/common/options/window_size.h"
#include "host/common/keys/pc_keys.h"
#include "host/common/stop_requests.h"
#include "host/sdl/display_rate.h"
#include "host/sdl/full_screen.h"
#include "host/sdl/key_overlay.h"
#include "host/sdl/on_screen_images.h"
#include "host/sdl/pictures_folder.h"
#include "host/sdl/saved_run.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/video_start.h"
#include "host/sdl/wall_sleep.h"
#include "host/sdl/window_icon.h"
#include "host/sdl/window_pictures.h"

namespace {

// The moment the program started, near enough: its static data are set up before main().
const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

// SDL's own messages: its errors reach the user as one line each, the rest stays quiet.
void SdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
  if (priority >= SDL_LOG_PRIORITY_ERROR) std::fprintf(stderr, "rovuruva: %s\n", ShownText(message).c_str());
}

constexpr double MaxSleepMs = 5;  // the longest sleep between looks at signals and events
constexpr uint64_t PointerIdleSeconds = 2;

}  // namespace

// SDL's scancodes are the keys' USB usages, by which the one table of keys finds them.
uint16_t ScanCodeSet1(SDL_Scancode code) {
  const PcKey* key = PcKeyByUsage(code);
  return key ? key->Scan : 0;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(std::string& why, RendererRequest renderer) {
  // Ctrl+C and kill end the run through our own handlers, not as a window-close event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_LogSetOutputFunction(SdlMessage, nullptr);
  // Ours from the very start: a Ctrl+C while the display is still being opened is kept and
  // ends the run at its first safe point, with the exit code it should have.
  CatchStopRequests(EarlyStop::EndAtOnce);
  if (StartVideo() != 0) {
    ReleaseStopRequests();
    why = std::string("cannot start the video: ") + SDL_GetError();
    return nullptr;
  }
  // With no display at all SDL quietly falls back to drawing into memory; nobody would see
  // the intro, so that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !std::getenv("SDL_VIDEODRIVER") &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_Quit();
    ReleaseStopRequests();
    why = "there is no display to open a window on";
    return nullptr;
  }
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  window->window_ = SDL_CreateWindow("ROVURUVA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DefaultWindowWidth,
                                     DefaultWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->window_) {
    why = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SetWindowIcon(window->window_);
  RendererDecision decision;
  window->presenter_ = OpenPresenter(window->window_, renderer, decision, why);
  if (!window->presenter_) return nullptr;
  // For measurements (bench/window_cost.sh) and for the curious: the way of drawing and why,
  // when the first frame was shown, and how many frames were drawn.
  window->report_ = std::getenv("ROVURUVA_REPORT") != nullptr && std::strcmp(std::getenv("ROVURUVA_REPORT"), "0") != 0;
  if (window->report_)
    std::fprintf(stderr, "rovuruva: %s (video driver %s)\n", decision.Why.c_str(), SDL_GetCurrentVideoDriver());

  HoldStopRequests();  // from here a signal is seen at the machine's next safe point
  BeginWallSleeps();
  window->ticksPerSecond_ = SDL_GetPerformanceFrequency();
  window->originTicks_ = SDL_GetPerformanceCounter();
  window->lastMotionTicks_ = window->originTicks_;
  return window;
}

SdlWindow::~SdlWindow() {
  if (report_) std::fprintf(stderr, "rovuruva: %llu frames drawn\n", static_cast<unsigned long long>(framesDrawn_));
  if (audioOpen_) {
    if (Stopping()) LeaveSdlAudio();
    else CloseSdlAudio();
  }
  ReleaseStopRequests();
  if (ticksPerSecond_ != 0) EndWallSleeps();
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  // A device left at a stop request goes with the process.
  if (SdlAudioLeft()) SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~static_cast<Uint32>(SDL_INIT_AUDIO));
  else SDL_Quit();
}

void SdlWindow::Configure(const WindowOptions& options) {
  scaling_ = options.Scaler;
  card_ = options.Card;
  volume_ = options.Volume;
  muted_ = options.Muted;
  osdOn_ = options.Osd;
  SDL_SetWindowMinimumSize(window_, MinimumWindowWidth, MinimumWindowHeight);
  SDL_SetWindowSize(window_, options.Width, options.Height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  present_ = options.Present;
  fullscreenMode_ = options.FullscreenDisplayMode;
  if (host_) host_->AskPresentMode(present_);
  if (options.Fullscreen) EnterFullscreen();
}

void SdlWindow::Attach(ViewerHost& host) {
  host_ = &host;
  host.ViewerOf().SetPicturesFolder(PicturesFolder());
  host.ViewerOf().SetSound(volume_, muted_);
  host.AskPresentMode(present_);
  UpdateTitle();
}

Settings SdlWindow::ViewerSettings() const {
  Settings s;
  if (card_ != CardChoice::FromEnvironment) s.Card = card_;
  s.Volume = host_ ? host_->ViewerOf().Volume() : volume_;
  s.Muted = host_ ? host_->ViewerOf().Muted() : muted_;
  s.Scaler = scaling_;
  s.Fullscreen = FullScreen::IsFull(window_);
  if (int width = 0, height = 0; fullScreen_.WindowedSize(window_, width, height)) {
    s.Width = width;
    s.Height = height;
  }
  return s;
}

int SdlWindow::SignalExitCode() const { return PendingStopExitCode(); }

bool SdlWindow::Stopping() { return windowClosed_ || PendingStopExitCode() != 0; }

// ---- The wall clock ------------------------------------------------------------------------

double SdlWindow::WallMs() {
  return 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - originTicks_) /
         static_cast<double>(ticksPerSecond_);
}

// Sleeping the whole way costs nothing, where spinning the last millisecond of every frame
// would cost a core a fourteenth of its time; short slices, so a signal or a closed window is
// seen at once.
void SdlWindow::WaitFor(double ms) {
  SleepNanoseconds(static_cast<uint64_t>(std::min(ms, MaxSleepMs) * 1e6));
}

// ---- Input ---------------------------------------------------------------------------------

void SdlWindow::TakeInput() {
  const bool lingering = host_ && host_->Lingering();
  if (PumpEvents(!lingering) && lingering) host_->EndLinger();
}

void SdlWindow::CheckSignals() {
  if (PendingStopExitCode() != 0 && !stopRequested_) {
    stopRequested_ = true;
    pc::RequestStop(SignalExitCode());
  }
}

void SdlWindow::HandleKey(const SDL_KeyboardEvent& key, bool forwardKeys, bool& keyDown) {
  SDL_Scancode code = key.keysym.scancode;
  if (code < 0 || code >= SDL_NUM_SCANCODES) return;
  bool down = key.type == SDL_KEYDOWN;
  bool hostKey = code == SDL_SCANCODE_F11 ||
                 ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                  (key.keysym.mod & KMOD_ALT));
  if (down && hostKey) {
    swallowed_[code] = true;
    if (!key.repeat) ToggleFullscreen();
    return;
  }
  if (HandleViewerKey(key)) return;
  if (!down && swallowed_[code]) {
    swallowed_[code] = false;
    return;
  }
  // Shift, Ctrl, Alt and the logo keys alone do not count as "a key" (Alt starts Alt+Enter).
  if (down && !(code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI)) keyDown = true;
  if (!forwardKeys || !host_) return;
  const PcKey* pcKey = PcKeyByUsage(code);
  if (!pcKey) return;
  uint8_t bytes[PcKeyMaxBytes];
  const size_t count = PcKeyBytes(*pcKey, down, bytes);
  for (size_t i = 0; i < count; ++i) host_->IntroKey(bytes[i]);
}

// The viewer's keys go to the viewer (host/common/watching/viewer holds the rules of watching); F1 is
// the window's own. None of them reaches the intro.
bool SdlWindow::HandleViewerKey(const SDL_KeyboardEvent& key) {
  if (!host_ || key.type != SDL_KEYDOWN) return false;
  const SDL_Scancode code = key.keysym.scancode;
  const bool plain = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
  if (code == SDL_SCANCODE_F1) {
    if (!key.repeat) overlay_ = !overlay_;
    redraw_ = true;
  } else {
    const ViewerAction action = ViewerActionForKey(ScanCodeSet1(code), plain);
    if (action == ViewerAction::None) return false;
    host_->Act(action, key.repeat != 0);
    if (osdOn_) {
      const double wall = WallMs();
      osd_.Acted(action, StateOfViewer(host_->ViewerOf(), wall), wall);
    }
  }
  swallowed_[code] = true;
  UpdateTitle();
  return true;
}

void SdlWindow::HandleMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEMOTION) {
    lastMotionTicks_ = SDL_GetPerformanceCounter();
    // Moved on the screen, not a window resized or opened under a pointer standing still (the
    // first place seen is where it already was).
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    x += event.motion.x;
    y += event.motion.y;
    const bool moved = pointerX_ >= 0 && (x != pointerX_ || y != pointerY_);
    pointerX_ = x;
    pointerY_ = y;
    if (osdOn_ && moved) osd_.PointerMoved(WallMs());
    if (dragging_) SeekAlongBar(event.motion.x);
  } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
    if (osdOn_ && host_ && OnBar(event.button.x, event.button.y)) {
      dragging_ = true;
      draggedTo_ = UINT32_MAX;
      osd_.Holding(true, WallMs());
      SeekAlongBar(event.button.x);
    } else if (event.button.clicks == 2) {
      ToggleFullscreen();
    }
  } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && dragging_) {
    dragging_ = false;
    osd_.Holding(false, WallMs());
  }
}

// Window points to the drawable's pixels (the same but on a display that scales).
namespace {
int ToPixels(int value, int points, int pixels) { return points > 0 ? value * pixels / points : value; }
}  // namespace

bool SdlWindow::OnBar(int x, int y) const {
  if (!barShown_) return false;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  const SDL_Point at{ToPixels(x, w, pw), ToPixels(y, h, ph)};
  return SDL_PointInRect(&at, &barRect_) == SDL_TRUE;
}

void SdlWindow::SeekAlongBar(int x) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  const BarTrack track = SeekBarTrack(barRect_.w / barScale_);
  const int along = ToPixels(x, w, pw) - barRect_.x - track.Left * barScale_;
  const uint32_t frame = FrameAtBarPixel(along, track.Width * barScale_, barLength_);
  if (frame == draggedTo_) return;
  draggedTo_ = frame;
  host_->SeekToFrame(frame);
  osd_.SeekAsked(WallMs());
}

bool SdlWindow::PumpEvents(bool forwardKeys) {
  bool keyDown = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    HandleMouse(event);
    switch (event.type) {
      case SDL_QUIT:
        if (!windowClosed_) {
          windowClosed_ = true;
          if (forwardKeys && !stopRequested_) {
            stopRequested_ = true;
            pc::RequestStop(0);
          }
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(event.key, forwardKeys, keyDown);
        break;
      case SDL_WINDOWEVENT:
        // What the window showed may be gone (uncovered, resized, restored): draw it again.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED)
          redraw_ = true;
        if (MovedToAnotherDisplay(event) && host_) host_->DisplayChanged();
        break;
      case SDL_AUDIODEVICEREMOVED:
        // The run goes on silent; the machine keeps producing samples nobody pulls.
        if (!event.adevice.iscapture && audioOpen_) {
          CloseSdlAudio();
          audioOpen_ = false;
        }
        break;
      default:
        break;
    }
  }
  if (forwardKeys) CheckSignals();  // after the program's end there is nothing left to stop
  UpdatePointer();
  UpdateTitle();
  return keyDown;
}

// ---- The run -------------------------------------------------------------------------------

void SdlWindow::RunBegins(bool forward) {
  (void)forward;
  stopRequested_ = false;  // a signal already pending ends the run at its first safe point
  redraw_ = true;
}

bool SdlWindow::Lingers(int exitCode) {
  // After the credits the window stays until a key. A run-time error ends at once, as the
  // program did on DOS: its report is on the terminal already, and the exit code says it.
  if (exitCode != 0 || Stopping()) return false;
  if (report_) std::fprintf(stderr, "rovuruva: the last screen waits for a key\n");
  return true;
}

// The moment each event of the intro comes, for whoever waits for it (the window tests).
void SdlWindow::Traced(const pc::TraceEvent& event) {
  if (report_) std::fprintf(stderr, "rovuruva: traced %.*s at retrace %u\n", static_cast<int>(event.Kind.size()),
                            event.Kind.data(), static_cast<unsigned>(event.Retrace));
}

void SdlWindow::ConsoleLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// ---- The picture ---------------------------------------------------------------------------

void SdlWindow::Show(const ShownMoment& moment) {
  if (moment.Redraw) redraw_ = true;
  if (osdOn_ && host_ && (osd_.Landing() || osd_.Following() || host_->ViewerOf().SeekPending())) {
    const double wall = WallMs();
    osd_.Looked(StateOfViewer(host_->ViewerOf(), wall), wall);
  }
  if (moment.Mixed && presenter_->CanMix()) {
    // Every frame of the mix is drawn, changed or not: each counts with its weight.
    mixHeld_ += moment.Frames;
    presenter_->MixNext(moment.Frames, mixHeld_, moment.Goes);
    redraw_ = true;
    Present(BlinkOnInFrame(moment.Frame), moment.Goes);
    if (moment.Goes) mixHeld_ = 0;
    return;
  }
  if (!moment.Goes) return;
  Present(BlinkOnInFrame(moment.Frame));
}

void SdlWindow::Present(bool blinkOn, bool goes) {
  const pc::DisplayView view = pc::Display();
  int outputWidth = 0, outputHeight = 0;
  presenter_->OutputSize(outputWidth, outputHeight);
  const double wall = WallMs();
  const std::string osd = OnScreenNow(wall);
  const bool everything = redraw_ || outputWidth != shownWidth_ || outputHeight != shownHeight_ || osd != osdShown_;
  // Nothing new to show (a page holding still): the window keeps what it has.
  if (!everything && shown_.SameAsLast(view, blinkOn)) return;
  redraw_ = false;
  shownWidth_ = outputWidth;
  shownHeight_ = outputHeight;
  shown_.Remember(view, blinkOn);
  ComposeFrame(view, blinkOn, *frame_);
  colours_.Update(view);
  osdShown_ = osd;
  overlays_.clear();
  if (const OverlayImage* keys = KeyOverlay()) overlays_.push_back({keys, OverlaySpot::Centre, 1});
  PlaceOnScreen(FitPicture(scaling_, frame_->Width, frame_->Height, outputWidth, outputHeight), wall, overlays_);
  presenter_->Show(*frame_, colours_, scaling_, overlays_, everything);
  // The picture went out at a refresh: when it was is what the refreshes are measured by.
  if (goes && inStep_ && host_) host_->Refreshed(WallMs());
  if (report_ && framesDrawn_ == 0) {
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - ProgramStart).count();
    std::fprintf(stderr, "rovuruva: first frame shown %lld.%03lld ms after the start\n", us / 1000, us % 1000);
  }
  ++framesDrawn_;
  if (audioPending_) OpenAudio();
}

const OverlayImage* SdlWindow::KeyOverlay() {
  if (!overlay_) return nullptr;
  if (overlayImage_.Argb.empty()) overlayImage_ = MakeKeyOverlay(presenting_);
  return &overlayImage_;
}

// The message (its opacity in eighths, so a fade draws a few times, not every frame) and the
// bar with what it shows.
std::string SdlWindow::OnScreenNow(double wallMs) {
  if (!osdOn_ || !host_) return "";
  std::string now;
  const std::string message = osd_.Message(wallMs);
  if (!message.empty()) now = std::to_string(static_cast<int>(osd_.Opacity(wallMs) * 8 + 0.5)) + message;
  if (osd_.BarShown(wallMs)) {
    const SeekBarView bar = SeekBarOf(StateOfViewer(host_->ViewerOf(), wallMs));
    now += "\n" + bar.Time + " " + bar.Place + " " + std::to_string(bar.Marks.size()) + " " + std::to_string(bar.EscAt);
  }
  return now;
}

void SdlWindow::PlaceOnScreen(const SDL_Rect& picture, double wallMs, std::vector<PlacedOverlay>& overlays) {
  barShown_ = false;
  if (!osdOn_ || !host_ || picture.w <= 0 || picture.h <= 0) return;
  const int scale = OnScreenScale(picture.h);
  const std::string message = osd_.Message(wallMs);
  if (!message.empty()) {
    const int opacity = static_cast<int>(osd_.Opacity(wallMs) * 8 + 0.5);
    const int columns = (picture.w / scale - 4 * OverlayMargin) / 8;
    const std::string made = std::to_string(opacity) + " " + std::to_string(columns) + " " + message;
    if (made != messageMade_) {
      messageImage_ = MessagePanel(message, opacity / 8.0, columns);
      messageImage_.Version = ++imageVersions_;
      messageMade_ = made;
    }
    overlays.push_back({&messageImage_, OverlaySpot::TopLeft, scale});
  }
  if (osd_.BarShown(wallMs)) {
    const SeekBarView bar = SeekBarOf(StateOfViewer(host_->ViewerOf(), wallMs));
    const int width = picture.w / scale;
    const std::string made = std::to_string(width) + " " + std::to_string(bar.Position) + " " +
                             std::to_string(bar.Length) + " " + bar.Place + " " + std::to_string(bar.Marks.size()) +
                             " " + std::to_string(bar.EscAt);
    if (made != barMade_) {
      barImage_ = SeekBarImage(bar, width);
      barImage_.Version = ++imageVersions_;
      barMade_ = made;
    }
    const PlacedOverlay placed{&barImage_, OverlaySpot::Bottom, scale};
    overlays.push_back(placed);
    int placedScale = 1;
    barRect_ = PlacedRect(picture, placed, placedScale);
    barScale_ = placedScale;
    barLength_ = bar.Length;
    barShown_ = true;
  }
}

void SdlWindow::ToggleFullscreen() {
  if (FullScreen::IsFull(window_)) fullScreen_.Leave(window_);
  else EnterFullscreen();
  if (host_) host_->DisplayChanged();  // a mode of its own may refresh at another rate
  UpdatePointer();
}

void SdlWindow::EnterFullscreen() {
  SDL_DisplayMode mode;
  if (fullscreenMode_ == FullscreenMode::Native && NativeDisplayMode(SDL_GetWindowDisplayIndex(window_), mode) &&
      fullScreen_.EnterMode(window_, mode)) {
    std::fprintf(stderr, "rovuruva: full screen in the display's %dx%d mode at %d Hz\n", mode.w, mode.h,
                 mode.refresh_rate);
    return;
  }
  if (fullscreenMode_ == FullscreenMode::Native)
    std::fprintf(stderr, "rovuruva: the display lists no 70 Hz mode: full screen in the desktop's\n");
  fullScreen_.Enter(window_);
}

// ---- The display -------------------------------------------------------------------------

DisplayFacts SdlWindow::Display() {
  return {static_cast<double>(WindowDisplayHertz(window_)), presenter_->CanWaitForRefresh()};
}

void SdlWindow::Presenting(PresentMode mode, bool inStep, double hertz) {
  inStep_ = inStep;
  presenter_->WaitForRefresh(inStep);
  char rate[32] = "an unknown rate";
  if (hertz > 0) std::snprintf(rate, sizeof rate, "%g Hz", hertz);
  presenting_ = std::string("Presentation: ") + PresentModeName(mode) + " (asked " + PresentModeName(present_) +
                "), display at " + rate + (inStep ? ", vsync on" : mode == PresentMode::Exact ? ", vsync off" : ", by the clock");
  overlayImage_ = {};
  redraw_ = true;
  if (report_) std::fprintf(stderr, "rovuruva: %s\n", presenting_.c_str());
}

void SdlWindow::UpdatePointer() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  const bool idle = SDL_GetPerformanceCounter() - lastMotionTicks_ > PointerIdleSeconds * ticksPerSecond_;
  // In full screen the pointer shows only while it moves, and only for the seek bar.
  const bool show = !idle && (!full || osdOn_);
  if (show == pointerShown_) return;
  pointerShown_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::UpdateTitle() {
  if (!host_) return;
  const std::string title = host_->ViewerOf().Title(WallMs());
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

// ---- The sound -----------------------------------------------------------------------------

bool SdlWindow::SoundStarted(const pc::SoundFormat& format, bool held) {
  audioHeld_ = held;
  // A device kept through a seek plays on in the same format.
  const bool same = audioOpen_ && audioFormat_.Rate == format.Rate && audioFormat_.Channels == format.Channels &&
                    audioFormat_.BitsPerSample == format.BitsPerSample;
  if (same) {
    PauseSdlAudio(held);
    return true;
  }
  if (audioOpen_) CloseSdlAudio();
  audioOpen_ = false;
  audioFormat_ = format;
  audioPending_ = framesDrawn_ == 0;
  if (!audioPending_) OpenAudio();
  return audioOpen_ || audioPending_;
}

void SdlWindow::OpenAudio() {
  audioPending_ = false;
  audioOpen_ = OpenSdlAudio(audioFormat_, audioHeld_);
  if (audioOpen_ && report_)
    std::fprintf(stderr,
                 "rovuruva: sound: %u Hz, %u-bit, %u channel(s) (audio driver %s); frame to sound %.1f ms of "
                 "buffer beyond the device's own\n",
                 static_cast<unsigned>(audioFormat_.Rate), static_cast<unsigned>(audioFormat_.BitsPerSample),
                 static_cast<unsigned>(audioFormat_.Channels), SDL_GetCurrentAudioDriver(),
                 SdlAudioBufferMs(audioFormat_.Rate));
  // Once, in one line: the run goes on silent.
  if (!audioOpen_ && !audioFailureTold_) {
    audioFailureTold_ = true;
    // The library's reason may quote a variable's value (SDL_AUDIODRIVER's): written out.
    std::fprintf(stderr, "rovuruva: no sound, the intro runs silent: %s\n", ShownText(SDL_GetError()).c_str());
  }
}

void SdlWindow::SoundHeld(bool held) {
  audioHeld_ = held;
  if (audioOpen_) PauseSdlAudio(held);
}

void SdlWindow::SoundStopped(bool forSeek) {
  // Ended for a seek: the device is held for the next run.
  if (forSeek && audioOpen_) {
    audioHeld_ = true;
    PauseSdlAudio(true);
    return;
  }
  // Ended by a stop request: silent at once, and the process ends without waiting for the device.
  if (audioOpen_ && Stopping()) LeaveSdlAudio();
  else if (audioOpen_) CloseSdlAudio();
  audioOpen_ = false;
  audioPending_ = false;
}

void SdlWindow::SoundLevel(int level) { SetSdlVolume(level); }

// ---- Pictures and runs ---------------------------------------------------------------------

bool SdlWindow::WritePictures(const std::string& folder, const std::string& name, std::string& status) {
  // The machine frame on screen: the one the held run shows, or after the end the last one.
  const uint64_t shown = FrameOnScreen(pc::Now(), host_ && host_->ViewerOf().Ended());
  int width = 0, height = 0;
  presenter_->OutputSize(width, height);
  return WriteWindowPictures(folder, name, shown, scaling_, width, height, status);
}

// The run as the title shows it so far, beside the pictures, under a name nobody has yet.
bool SdlWindow::WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                         std::string& status) {
  std::string reason, chosen;
  if (!SaveNewRunFile(folder + "/", stem, text, chosen, reason)) {
    status = "no run saved: " + reason;
    return false;
  }
  status = "run " + chosen + ".txt in " + folder;
  return true;
}
