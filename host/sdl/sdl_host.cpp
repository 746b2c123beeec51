#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/frame_clock.h"
#include "host/common/option_text.h"
#include "host/common/pc_keys.h"
#include "host/common/stop_requests.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/video_start.h"
#include "host/sdl/wall_sleep.h"
#include "host/sdl/window_icon.h"

namespace {

// The moment the program started, near enough: its static data are set up before main().
const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

// SDL's own messages: its errors reach the user as one line each, the rest stays quiet.
void SdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
  if (priority >= SDL_LOG_PRIORITY_ERROR) std::fprintf(stderr, "rovuruva: %s\n", ShownText(message).c_str());
}

constexpr int InitialWidth = 960;
constexpr int InitialHeight = 720;
constexpr uint32_t MaxSleepMs = 5;  // the longest sleep between looks at signals and events

}  // namespace

// SDL's scancodes are the keys' USB usages, by which the one table of keys finds them.
uint16_t ScanCodeSet1(SDL_Scancode code) {
  const PcKey* key = PcKeyByUsage(code);
  return key ? key->Scan : 0;
}

std::unique_ptr<SdlHost> SdlHost::Open(std::string& why, RendererRequest renderer) {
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
  std::unique_ptr<SdlHost> host(new SdlHost());
  host->window_ = SDL_CreateWindow("ROVURUVA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   InitialWidth, InitialHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!host->window_) {
    why = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  SetWindowIcon(host->window_);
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
  if (audioOpen_) {
    if (stopRequested_) LeaveSdlAudio();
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
  const PcKey* pcKey = PcKeyByUsage(code);
  if (!pcKey) return;
  uint8_t bytes[PcKeyMaxBytes];
  const size_t count = PcKeyBytes(*pcKey, down, bytes);
  for (size_t i = 0; i < count; ++i) Deliver(bytes[i]);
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
  if (framesDrawn_ == 0) Present(BlinkOnInFrame(FrameShowing(lastNow_)));
  bool onTime = WaitUntil(now);
  lastNow_ = now;
  PumpEvents(true);
  if (onTime) Present(BlinkOnInFrame(FrameShowing(now)));
}

void SdlHost::RetraceReturned(uint32_t count) {
  if (viewer_ && viewer_->RetraceReturned(count)) TargetReached();
}

// The moment each event of the intro comes, for whoever waits for it (the window tests).
void SdlHost::Traced(const pc::TraceEvent& event) {
  if (report_) std::fprintf(stderr, "rovuruva: traced %.*s at retrace %u\n", static_cast<int>(event.Kind.size()),
                            event.Kind.data(), static_cast<unsigned>(event.Retrace));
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
  if (audioOpen_ && report_)
    std::fprintf(stderr, "rovuruva: sound: %u Hz, %u-bit, %u channel(s) (audio driver %s)\n",
                 static_cast<unsigned>(audioFormat_.Rate), static_cast<unsigned>(audioFormat_.BitsPerSample),
                 static_cast<unsigned>(audioFormat_.Channels), SDL_GetCurrentAudioDriver());
  // Once, in one line: the run goes on silent.
  if (!audioOpen_ && !audioFailureTold_) {
    audioFailureTold_ = true;
    // The library's reason may quote a variable's value (SDL_AUDIODRIVER's): written out.
    std::fprintf(stderr, "rovuruva: no sound, the intro runs silent: %s\n", ShownText(SDL_GetError()).c_str());
  }
}

void SdlHost::SoundOutputStopped() {
  if (viewer_) viewer_->SoundOutputStopped();
  // Ended for a seek: the device is held for the next run.
  if (viewer_ && viewer_->SeekPending() && audioOpen_) {
    PauseSdlAudio(true);
    return;
  }
  // Ended by a stop request: silent at once, and the process ends without waiting for the device.
  if (audioOpen_ && stopRequested_) LeaveSdlAudio();
  else if (audioOpen_) CloseSdlAudio();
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
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - ProgramStart).count();
    std::fprintf(stderr, "rovuruva: first frame shown %lld.%03lld ms after the start\n", us / 1000, us % 1000);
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
  for (uint64_t frame = FrameOnScreen(pc::Now(), true);; ++frame) {
    if (PumpEvents(false) || windowClosed_ || PendingStopExitCode() != 0) return;
    if (viewer_ && viewer_->SeekPending()) return;
    Present(BlinkOnInFrame(frame));
    due += frameTicks;
    for (uint64_t wall = SDL_GetPerformanceCounter(); wall < due; wall = SDL_GetPerformanceCounter())
      SleepTicks(due - wall);
    uint64_t wall = SDL_GetPerformanceCounter();
    if (wall > due + frameTicks) due = wall;  // fell behind: do not race to catch up
  }
}
