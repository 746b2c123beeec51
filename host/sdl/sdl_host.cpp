#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/stop_requests.h"
#include "host/sdl/video_start.h"
#include "host/sdl/wall_sleep.h"

namespace {

// SDL's own messages: its errors reach the user as one line each, the rest stays quiet.
void SdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
  if (priority >= SDL_LOG_PRIORITY_ERROR) std::fprintf(stderr, "rovuruva: %s\n", message);
}

constexpr int InitialWidth = 960;
constexpr int InitialHeight = 720;
constexpr uint32_t MaxSleepMs = 5;  // the longest sleep between looks at signals and events

}  // namespace

uint16_t ScanCodeSet1(SDL_Scancode code) {
  constexpr uint16_t E0 = 0xE000;
  switch (code) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_1: return 0x02;
    case SDL_SCANCODE_2: return 0x03;
    case SDL_SCANCODE_3: return 0x04;
    case SDL_SCANCODE_4: return 0x05;
    case SDL_SCANCODE_5: return 0x06;
    case SDL_SCANCODE_6: return 0x07;
    case SDL_SCANCODE_7: return 0x08;
    case SDL_SCANCODE_8: return 0x09;
    case SDL_SCANCODE_9: return 0x0A;
    case SDL_SCANCODE_0: return 0x0B;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_Q: return 0x10;
    case SDL_SCANCODE_W: return 0x11;
    case SDL_SCANCODE_E: return 0x12;
    case SDL_SCANCODE_R: return 0x13;
    case SDL_SCANCODE_T: return 0x14;
    case SDL_SCANCODE_Y: return 0x15;
    case SDL_SCANCODE_U: return 0x16;
    case SDL_SCANCODE_I: return 0x17;
    case SDL_SCANCODE_O: return 0x18;
    case SDL_SCANCODE_P: return 0x19;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_A: return 0x1E;
    case SDL_SCANCODE_S: return 0x1F;
    case SDL_SCANCODE_D: return 0x20;
    case SDL_SCANCODE_F: return 0x21;
    case SDL_SCANCODE_G: return 0x22;
    case SDL_SCANCODE_H: return 0x23;
    case SDL_SCANCODE_J: return 0x24;
    case SDL_SCANCODE_K: return 0x25;
    case SDL_SCANCODE_L: return 0x26;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_Z: return 0x2C;
    case SDL_SCANCODE_X: return 0x2D;
    case SDL_SCANCODE_C: return 0x2E;
    case SDL_SCANCODE_V: return 0x2F;
    case SDL_SCANCODE_B: return 0x30;
    case SDL_SCANCODE_N: return 0x31;
    case SDL_SCANCODE_M: return 0x32;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F1: return 0x3B;
    case SDL_SCANCODE_F2: return 0x3C;
    case SDL_SCANCODE_F3: return 0x3D;
    case SDL_SCANCODE_F4: return 0x3E;
    case SDL_SCANCODE_F5: return 0x3F;
    case SDL_SCANCODE_F6: return 0x40;
    case SDL_SCANCODE_F7: return 0x41;
    case SDL_SCANCODE_F8: return 0x42;
    case SDL_SCANCODE_F9: return 0x43;
    case SDL_SCANCODE_F10: return 0x44;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return E0 | 0x1C;
    case SDL_SCANCODE_RCTRL: return E0 | 0x1D;
    case SDL_SCANCODE_KP_DIVIDE: return E0 | 0x35;
    case SDL_SCANCODE_PRINTSCREEN: return E0 | 0x37;
    case SDL_SCANCODE_RALT: return E0 | 0x38;
    case SDL_SCANCODE_HOME: return E0 | 0x47;
    case SDL_SCANCODE_UP: return E0 | 0x48;
    case SDL_SCANCODE_PAGEUP: return E0 | 0x49;
    case SDL_SCANCODE_LEFT: return E0 | 0x4B;
    case SDL_SCANCODE_RIGHT: return E0 | 0x4D;
    case SDL_SCANCODE_END: return E0 | 0x4F;
    case SDL_SCANCODE_DOWN: return E0 | 0x50;
    case SDL_SCANCODE_PAGEDOWN: return E0 | 0x51;
    case SDL_SCANCODE_INSERT: return E0 | 0x52;
    case SDL_SCANCODE_DELETE: return E0 | 0x53;
    case SDL_SCANCODE_LGUI: return E0 | 0x5B;
    case SDL_SCANCODE_RGUI: return E0 | 0x5C;
    case SDL_SCANCODE_APPLICATION: return E0 | 0x5D;
    default: return 0;
  }
}

std::unique_ptr<SdlHost> SdlHost::Open(std::string& why, RendererRequest renderer) {
  // Ctrl+C and kill end the run through our own handlers, not as a window-close event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_LogSetOutputFunction(SdlMessage, nullptr);
  // Ours from the very start: a Ctrl+C while the display is still being opened is kept and
  // ends the run at its first safe point, with the exit code it should have.
  CatchStopRequests();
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
  std::unique_ptr<SdlHost> host(new SdlHost());
  host->window_ = SDL_CreateWindow("ROVURUVA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   InitialWidth, InitialHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!host->window_) {
    why = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  RendererDecision decision;
  host->presenter_ = OpenPresenter(host->window_, renderer, decision, why);
  if (!host->presenter_) return nullptr;
  // For measurements (bench/window_cost.sh) and for the curious: the way of drawing and why,
  // when the first frame was shown, and how many frames were drawn.
  host->report_ = std::getenv("ROVURUVA_REPORT") != nullptr && std::strcmp(std::getenv("ROVURUVA_REPORT"), "0") != 0;
  if (host->report_)
    std::fprintf(stderr, "rovuruva: %s (video driver %s)\n", decision.Why.c_str(), SDL_GetCurrentVideoDriver());

  HoldStopRequests();  // from here a signal is seen at the machine's next safe point
  BeginWallSleeps();
  host->ticksPerSecond_ = SDL_GetPerformanceFrequency();
  host->RestartClock();
  return host;
}

SdlHost::~SdlHost() {
  if (report_) std::fprintf(stderr, "rovuruva: %llu frames drawn\n", static_cast<unsigned long long>(framesDrawn_));
  if (audioOpen_) CloseSdlAudio();
  ReleaseStopRequests();
  if (ticksPerSecond_ != 0) EndWallSleeps();
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlHost::RestartClock() {
  startTicks_ = SDL_GetPerformanceCounter();
  lastNow_ = 0;
}

int SdlHost::SignalExitCode() const { return PendingStopExitCode(); }

void SdlHost::CheckSignals() {
  if (PendingStopExitCode() != 0 && !stopRequested_) {
    stopRequested_ = true;
    pc::RequestStop(SignalExitCode());
  }
}

void SdlHost::HandleKey(const SDL_KeyboardEvent& key, bool forwardKeys, bool& keyDown) {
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
  if (!forwardKeys) return;
  if (code == SDL_SCANCODE_PAUSE) {
    // Pause sends its whole make-and-break sequence on the press and nothing on release.
    if (down)
      for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) Deliver(b);
    return;
  }
  uint16_t scan = ScanCodeSet1(code);
  if (scan == 0) return;
  uint8_t make = static_cast<uint8_t>(scan & 0x7F);
  uint8_t byte = down ? make : static_cast<uint8_t>(make | 0x80);
  if (code == SDL_SCANCODE_PRINTSCREEN) {
    // Print Screen is a fake shift followed by the key, released in reverse order.
    if (down) {
      for (uint8_t b : {0xE0, 0x2A, 0xE0, 0x37}) Deliver(b);
    } else {
      for (uint8_t b : {0xE0, 0xB7, 0xE0, 0xAA}) Deliver(b);
    }
    return;
  }
  if (scan & 0xFF00) Deliver(0xE0);
  Deliver(byte);
}

bool SdlHost::PumpEvents(bool forwardKeys) {
  bool keyDown = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    HandleViewerEvent(event);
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

bool SdlHost::WaitUntil(uint64_t now) {
  const unsigned __int128 dueTicks =
      static_cast<unsigned __int128>(now) * ticksPerSecond_ / pc::DotsPerSecond;
  const uint64_t due = startTicks_ + static_cast<uint64_t>(dueTicks);
  const uint64_t frameTicks = ticksPerSecond_ * pc::DotsPerFrame / pc::DotsPerSecond;
  for (;;) {
    uint64_t wall = SDL_GetPerformanceCounter();
    if (wall >= due) {
      uint64_t late = wall - due;
      // A long stall (a dragged window, a debugger) is not made up by racing: the clock
      // starts again from here.
      if (late > ticksPerSecond_) startTicks_ += late;
      return late <= frameTicks;
    }
    // A long wait (the 100 ms delay at start-up) is slept in short slices, so that a signal
    // or a closed window ends the run at once instead of after the wait.
    PumpEvents(true);
    if (stopRequested_) return false;
    SleepTicks(std::min<uint64_t>(due - wall, ticksPerSecond_ * MaxSleepMs / 1000));
  }
}

// Sleeping the whole way costs nothing, where spinning the last millisecond of every frame
// would cost a core a fourteenth of its time.
void SdlHost::SleepTicks(uint64_t ticks) const {
  SleepNanoseconds(static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * 1000000000u / ticksPerSecond_));
}

void SdlHost::ClockAdvanced(uint64_t now) {
  if (viewer_ && viewer_->FastForwarding()) {  // brought to a seek's frame: no waiting
    viewer_->ClockAdvanced(now);
    lastNow_ = now;
    return;
  }
  PumpEvents(true);
  if (stopRequested_) return;  // ending: let the machine reach its safe point at once
  if (viewer_ && viewer_->Holds(pc::RetraceCount())) HoldWhilePaused();
  if (stopRequested_) return;
  // The notice line is on the screen from the start, not after the first delay.
  if (framesDrawn_ == 0) Present(BlinkPhaseOn(pc::RetraceCount()));
  bool onTime = WaitUntil(now);
  lastNow_ = now;
  PumpEvents(true);
  retraces_ = pc::RetraceCount();
  if (onTime) Present(BlinkPhaseOn(retraces_));
}

void SdlHost::RetraceReturned(uint32_t count) {
  retraces_ = count;
  if (viewer_ && viewer_->RetraceReturned(count)) TargetReached();
}

void SdlHost::ConsoleLine(const std::string& text) {
  if (viewer_ && !viewer_->ConsoleLineDue(text)) return;  // a seek's run says it again
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool SdlHost::SoundOutputStarted(const pc::SoundFormat& format) {
  if (viewer_) viewer_->SoundOutputStarted(format);
  const bool hold = holdAudio_ || (viewer_ && viewer_->Paused());
  // A device kept through a seek plays on in the same format.
  const bool same = audioOpen_ && audioFormat_.Rate == format.Rate && audioFormat_.Channels == format.Channels &&
                    audioFormat_.BitsPerSample == format.BitsPerSample;
  if (same) {
    PauseSdlAudio(hold);
    return true;
  }
  if (audioOpen_) CloseSdlAudio();
  audioOpen_ = false;
  audioFormat_ = format;
  audioPending_ = framesDrawn_ == 0;
  if (!audioPending_) OpenAudio();
  return audioOpen_ || audioPending_;
}

void SdlHost::OpenAudio() {
  audioPending_ = false;
  audioOpen_ = OpenSdlAudio(audioFormat_, holdAudio_ || (viewer_ && viewer_->Paused()));
  // Once, in one line: the run goes on silent.
  if (!audioOpen_ && !audioFailureTold_) {
    audioFailureTold_ = true;
    std::fprintf(stderr, "rovuruva: no sound, the intro runs silent: %s\n", SDL_GetError());
  }
}

void SdlHost::SoundOutputStopped() {
  if (viewer_) viewer_->SoundOutputStopped();
  // Ended for a seek: the device is held for the next run.
  if (viewer_ && viewer_->SeekPending() && audioOpen_) {
    PauseSdlAudio(true);
    return;
  }
  if (audioOpen_) CloseSdlAudio();
  audioOpen_ = false;
  audioPending_ = false;
}

void SdlHost::Present(bool blinkOn) {
  const pc::DisplayView view = pc::Display();
  int outputWidth = 0, outputHeight = 0;
  presenter_->OutputSize(outputWidth, outputHeight);
  const bool everything = redraw_ || outputWidth != shownWidth_ || outputHeight != shownHeight_;
  // Nothing new to show (a page holding still): the window keeps what it has.
  if (!everything && shown_.SameAsLast(view, blinkOn)) return;
  redraw_ = false;
  shownWidth_ = outputWidth;
  shownHeight_ = outputHeight;
  shown_.Remember(view, blinkOn);
  ComposeFrame(view, blinkOn, *frame_);
  colours_.Update(view);
  presenter_->Show(*frame_, colours_, scaling_, KeyOverlay(), everything);
  if (report_ && framesDrawn_ == 0) {
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "rovuruva: first frame shown at %lld.%09lld\n", ns / 1000000000, ns % 1000000000);
  }
  ++framesDrawn_;
  if (audioPending_) OpenAudio();
}

void SdlHost::Linger() {
  if (windowClosed_ || PendingStopExitCode() != 0) return;
  if (report_) std::fprintf(stderr, "rovuruva: the last screen waits for a key\n");
  // The machine's clock has stopped with the program; the picture goes on at its pace.
  const uint64_t frameTicks = ticksPerSecond_ * pc::DotsPerFrame / pc::DotsPerSecond;
  uint64_t due = SDL_GetPerformanceCounter();
  uint32_t retraces = retraces_;
  for (;;) {
    if (PumpEvents(false) || windowClosed_ || PendingStopExitCode() != 0) return;
    if (viewer_ && viewer_->SeekPending()) return;
    Present(BlinkPhaseOn(retraces));
    ++retraces;
    due += frameTicks;
    for (uint64_t wall = SDL_GetPerformanceCounter(); wall < due; wall = SDL_GetPerformanceCounter())
      SleepTicks(due - wall);
    uint64_t wall = SDL_GetPerformanceCounter();
    if (wall > due + frameTicks) due = wall;  // fell behind: do not race to catch up
  }
}
