#include "host/web/web_host.h"

#include <emscripten.h>

#include <cstdio>
#include <utility>

#include "host/common/dac_colours.h"
#include "host/common/frame_clock.h"

// The page's side of the host, in web/rovuruva-page.js (window.rovuruvaPage).
EM_JS(int, PageTakeScanCode, (), { return window.rovuruvaPage.takeScanCode(); });
EM_JS(void, PageDraw, (const uint32_t* pixels, int width, int height, uint32_t retrace), {
  window.rovuruvaPage.draw(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height,
                           retrace);
});
EM_JS(void, PageSoundStarted, (uint32_t rate, int channels), {
  window.rovuruvaPage.soundStarted(rate, channels);
});
EM_JS(void, PageSound, (const float* samples, int frames, int channels, uint32_t checksum,
                        double total), {
  window.rovuruvaPage.sound(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames * channels),
                            channels, checksum, total);
});
EM_JS(void, PageSoundStopped, (), { window.rovuruvaPage.soundStopped(); });
EM_JS(void, PageConsoleLine, (const char* text), {
  window.rovuruvaPage.consoleLine(UTF8ToString(text));
});
EM_JS(void, PageCaption, (const char* text), { window.rovuruvaPage.caption(UTF8ToString(text)); });
EM_JS(int, PageHolds, (uint32_t retrace), { return window.rovuruvaPage.holds(retrace); });
EM_JS(void, PageRetrace, (uint32_t retrace), { window.rovuruvaPage.retrace(retrace); });
EM_JS(void, PageDownload, (const char* stem), { window.rovuruvaControls.download(UTF8ToString(stem)); });
EM_JS(void, PageDownloadRun, (const char* stem, const char* text), {
  window.rovuruvaControls.downloadRun(UTF8ToString(stem), UTF8ToString(text));
});

namespace {

constexpr double FrameMs = 1000.0 * pc::DotsPerFrame / pc::DotsPerSecond;
// Never keep the browser waiting longer than this, even when the machine runs late.
constexpr double LongestTurnMs = 50;

}  // namespace

WebHost::WebHost() { pixels_.resize(TextRasterPixels); }

void WebHost::RestartClock() {
  startMs_ = emscripten_get_now();
  lastYieldMs_ = startMs_;
}

// Keys pressed while the run goes on arrive after the next retrace; the session logs them.
void WebHost::TakePageKeys() {
  for (int code = PageTakeScanCode(); code >= 0; code = PageTakeScanCode()) {
    if (viewer_) viewer_->IntroKey(static_cast<uint8_t>(code));
    else pc::QueueScanCode(static_cast<uint8_t>(code));
  }
}

bool WebHost::WritePictures(const std::string& folder, const std::string& stem, std::string& status) {
  (void)folder;  // the browser's downloads folder
  PageDownload(stem.c_str());
  status = "picture " + stem + ".png downloaded";
  return true;
}

bool WebHost::WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                       std::string& status) {
  (void)folder;  // the browser's downloads folder
  PageDownloadRun(stem.c_str(), text.c_str());
  status = "run " + stem + ".txt downloaded";
  return true;
}

void WebHost::BeginRun() {
  startHandled_ = false;
  if (!FastForwarding()) RestartClock();
}

void WebHost::HoldWhilePaused() {
  if (!viewer_ || !viewer_->Holds(pc::RetraceCount())) return;
  Present(pc::RetraceCount() + 1, FrameShowing(pc::Now()));
  const double heldFrom = emscripten_get_now();
  while (viewer_->Holds(pc::RetraceCount()) && !viewer_->SeekPending()) {
    if (std::exchange(Repaint, false)) Present(pc::RetraceCount() + 1, FrameShowing(pc::Now()));
    emscripten_sleep(10);
  }
  startMs_ += emscripten_get_now() - heldFrom;
  lastYieldMs_ = emscripten_get_now();
}

bool WebHost::WaitUntil(uint64_t now) {
  const double due = startMs_ + 1000.0 * static_cast<double>(now) / pc::DotsPerSecond;
  for (;;) {
    const double wall = emscripten_get_now();
    if (wall >= due) {
      const double late = wall - due;
      // A long stall (a hidden tab, a debugger) is not made up by racing: the clock starts
      // again from here.
      if (late > 1000) startMs_ += late;
      if (wall - lastYieldMs_ > LongestTurnMs) {
        emscripten_sleep(0);
        lastYieldMs_ = emscripten_get_now();
      }
      return late <= FrameMs;
    }
    // The browser's timers are coarse; sleeping to the whole millisecond before `due` and
    // then taking short turns keeps the clock within a millisecond or two.
    const double left = due - wall;
    emscripten_sleep(left > 2 ? static_cast<unsigned>(left - 1) : 0);
    lastYieldMs_ = emscripten_get_now();
  }
}

void WebHost::SendSound(size_t frames) {
  if (frames == 0) return;
  PageSound(sound_.Chunk().data(), static_cast<int>(frames), sound_.Format().Channels,
            sound_.Checksum(), static_cast<double>(sound_.Frames()));
}

void WebHost::ClockAdvanced(uint64_t now) {
  if (FastForwarding()) {  // brought to a seek's frame: no waiting, no drawing, no sound sent
    viewer_->ClockAdvanced(now);
    sound_.Skip(now);
    if (!startHandled_) {
      startHandled_ = true;
      for (uint8_t code : Keys.CodesDueAt(0)) pc::QueueScanCode(code);
    }
    return;
  }
  TakePageKeys();
  // The notice is on the screen from the click on, not after the start-up's first wait.
  if (!firstShown_) {
    firstShown_ = true;
    Present(pc::RetraceCount(), 0);
  }
  HoldWhilePaused();
  const bool onTime = WaitUntil(now);
  TakePageKeys();
  SendSound(sound_.Advance(now));
  if (!startHandled_) {
    startHandled_ = true;
    AtRetrace(0);
  }
  if (onTime) Present(pc::RetraceCount(), FrameShowing(now));
}

void WebHost::RetraceReturned(uint32_t count) {
  if (viewer_ && viewer_->RetraceReturned(count)) {
    // The seek's frame: the wall clock takes up the machine's from here.
    startMs_ = emscripten_get_now() - 1000.0 * static_cast<double>(pc::Now()) / pc::DotsPerSecond;
    lastYieldMs_ = emscripten_get_now();
    Present(count, FrameShowing(pc::Now()));
  }
  if (FastForwarding()) {
    retraces_ = count;
    for (uint8_t code : Keys.CodesDueAt(count)) pc::QueueScanCode(code);
    return;
  }
  if (!startHandled_) {
    startHandled_ = true;
    AtRetrace(0);
  }
  AtRetrace(count);
}

void WebHost::AtRetrace(uint32_t count) {
  retraces_ = count;
  PageRetrace(count);
  HoldIfAsked(count, FrameOfRetrace(count, pc::Now()));
  for (uint8_t code : Keys.CodesDueAt(count)) pc::QueueScanCode(code);
}

void WebHost::HoldIfAsked(uint32_t count, uint64_t frame) {
  if (!PageHolds(count)) return;
  Present(count, frame);
  const double heldFrom = emscripten_get_now();
  while (PageHolds(count)) {
    if (std::exchange(Repaint, false)) Present(count, frame);
    emscripten_sleep(10);
  }
  // The machine's clock stood still meanwhile; so does its place on the wall clock.
  const double held = emscripten_get_now() - heldFrom;
  startMs_ += held;
  lastYieldMs_ = emscripten_get_now();
  // Keys pressed while the machine stood at this retrace belong to it, as a scripted key
  // for this retrace would: a held run with keys pressed meanwhile stays frame for frame
  // the same as a capture with those keys scripted.
  for (int code = PageTakeScanCode(); code >= 0; code = PageTakeScanCode()) {
    if (viewer_) viewer_->Session().PressNow(static_cast<uint8_t>(code));
    else pc::QueueScanCode(static_cast<uint8_t>(code));
  }
}

void WebHost::ConsoleLine(const std::string& text) {
  if (!viewer_ || viewer_->ConsoleLineDue(text)) PageConsoleLine(text.c_str());
}

bool WebHost::SoundOutputStarted(const pc::SoundFormat& format) {
  if (viewer_) viewer_->SoundOutputStarted(format);
  sound_.Start(format, pc::Now());
  PageSoundStarted(format.Rate, format.Channels);
  return true;
}

void WebHost::SoundOutputStopped() {
  if (viewer_) viewer_->SoundOutputStopped();
  if (FastForwarding() || (viewer_ && viewer_->SeekPending())) {
    sound_.Skip(pc::Now());
    sound_.Stop(pc::Now());
    PageSoundStopped();
    return;
  }
  SendSound(sound_.Stop(pc::Now()));
  PageSoundStopped();
}

void WebHost::Present(uint32_t retrace, uint64_t frame) {
  const pc::DisplayView view = pc::Display();
  ComposeFrame(view, BlinkOnInFrame(frame), *frame_);
  if (!dacBuilt_ || view.DacVersion != dacVersion_) {
    // The canvas takes red, green, blue, alpha in memory order.
    for (int i = 0; i < 256; ++i)
      rgba_[i] = 0xFF000000u | uint32_t{WidenDacComponent(view.Dac[i][2] & 63)} << 16 |
                 uint32_t{WidenDacComponent(view.Dac[i][1] & 63)} << 8 |
                 WidenDacComponent(view.Dac[i][0] & 63);
    dacVersion_ = view.DacVersion;
    dacBuilt_ = true;
  }
  if ((Scaler == Scaling::Crt || Scaler == Scaling::CrtMask) && OutputWidth > 0 && OutputHeight > 0) {
    scaled_.resize(static_cast<size_t>(OutputWidth) * OutputHeight);
    scaler_.Configure(Scaler, frame_->Width, frame_->Height, OutputWidth, OutputHeight);
    scaler_.Scale(frame_->Pixels, rgba_, scaled_.data(), OutputWidth);
    PageDraw(scaled_.data(), OutputWidth, OutputHeight, retrace);
  } else {
    const size_t count = static_cast<size_t>(frame_->Width) * frame_->Height;
    for (size_t i = 0; i < count; ++i) pixels_[i] = rgba_[frame_->Pixels[i]];
    PageDraw(pixels_.data(), frame_->Width, frame_->Height, retrace);
  }
  Captions.Watch(pc::Now());  // the frames up to now show this screen
  const SubtitleCue* cue = Captions.CueAt(FrameOfDots(pc::Now()));
  if (cue && cue->FirstFrame != announcedFrom_) PageCaption(cue->Text.c_str());
  announcedFrom_ = cue ? cue->FirstFrame : UINT64_MAX;
}

void WebHost::Traced(const pc::TraceEvent& event) { Captions.Event(event, pc::Now()); }

void WebHost::NewCaptions() {
  Captions = SubtitleTimeline();
  announcedFrom_ = UINT64_MAX;
}

void WebHost::AnnounceCredits() {
  if (const SubtitleCue* credits = Captions.Finish(pc::Now(), pc::Display().Text)) {
    PageCaption(credits->Text.c_str());
    announcedFrom_ = credits->FirstFrame;
  }
}

void WebHost::Linger() {
  // The machine's clock has stopped with the program; the picture goes on at its pace.
  uint32_t retrace = retraces_;
  uint64_t frame = FrameOnScreen(pc::Now(), true);
  double due = emscripten_get_now();
  while (!(viewer_ && viewer_->SeekPending())) {
    PageRetrace(retrace);
    HoldIfAsked(retrace, frame);
    Present(retrace, frame);
    ++retrace;
    ++frame;
    due += FrameMs;
    const double wall = emscripten_get_now();
    if (wall > due + FrameMs) due = wall;  // fell behind: do not race to catch up
    emscripten_sleep(due > wall ? static_cast<unsigned>(due - wall) : 0);
  }
}
