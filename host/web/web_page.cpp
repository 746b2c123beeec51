#include "host/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "host/common/pictures/dac_colours.h"
#include "host/common/watching/frame_clock.h"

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
EM_JS(void, PageEnded, (int exitCode), { window.rovuruvaPage.ended(exitCode); });
EM_JS(void, PagePresenting, (const char* mode, double hertz, int inFrames), {
  window.rovuruvaPage.presenting(UTF8ToString(mode), hertz, inFrames);
});
EM_JS(void, PageDownloadRun, (const char* stem, const char* text), {
  window.rovuruvaControls.downloadRun(UTF8ToString(stem), UTF8ToString(text));
});

namespace {

// Never keep the browser waiting longer than this, even when the machine runs late.
constexpr double LongestTurnMs = 50;

}  // namespace

WebPage::WebPage() { pixels_.resize(TextRasterPixels); }

double WebPage::WallMs() { return emscripten_get_now(); }

// The browser's timers are coarse; sleeping to the whole millisecond before the moment and
// then taking short turns keeps the clock within a millisecond or two.
void WebPage::WaitFor(double ms) {
  emscripten_sleep(ms > 2 ? static_cast<unsigned>(ms - 1) : 0);
  lastYieldMs_ = emscripten_get_now();
}

void WebPage::TakeInput() {
  if (host_->Lingering()) return;
  TakePageKeys();
  if (emscripten_get_now() - lastYieldMs_ > LongestTurnMs) {
    emscripten_sleep(0);
    lastYieldMs_ = emscripten_get_now();
  }
}

// Keys pressed while the run goes on arrive after the next retrace; the session logs them.
void WebPage::TakePageKeys() {
  for (int code = PageTakeScanCode(); code >= 0; code = PageTakeScanCode()) host_->IntroKey(static_cast<uint8_t>(code));
}

bool WebPage::WritePictures(const std::string& folder, const std::string& stem, std::string& status) {
  (void)folder;  // the browser's downloads folder
  PageDownload(stem.c_str());
  status = "picture " + stem + ".png downloaded";
  return true;
}

bool WebPage::WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                       std::string& status) {
  (void)folder;  // the browser's downloads folder
  PageDownloadRun(stem.c_str(), text.c_str());
  status = "run " + stem + ".txt downloaded";
  return true;
}

void WebPage::RunBegins(bool forward) {
  (void)forward;
  startHandled_ = false;
  lastYieldMs_ = emscripten_get_now();
  Captions = SubtitleTimeline();
  announcedFrom_ = UINT64_MAX;
}

void WebPage::RunEnded(int exitCode) {
  if (const SubtitleCue* credits = Captions.Finish(pc::Now(), pc::Display().Text)) {
    PageCaption(credits->Text.c_str());
    announcedFrom_ = credits->FirstFrame;
  }
  PageEnded(exitCode);
}

void WebPage::SendSound(size_t frames) {
  if (frames == 0) return;
  PageSound(sound_.Chunk().data(), static_cast<int>(frames), sound_.Format().Channels,
            sound_.Checksum(), static_cast<double>(sound_.Frames()));
}

void WebPage::ClockMoved(uint64_t now, bool forward) {
  if (!forward) return;
  // Brought to a seek's frame: no sound sent.
  sound_.Skip(now);
  if (!startHandled_) {
    startHandled_ = true;
    for (uint8_t code : Keys.CodesDueAt(0)) pc::QueueScanCode(code);
  }
}

void WebPage::WallReached(uint64_t now) {
  SendSound(sound_.Advance(now));
  if (!startHandled_) {
    startHandled_ = true;
    AtRetrace(0);
  }
}

void WebPage::RetraceSeen(uint32_t count, bool forward) {
  if (forward) {
    for (uint8_t code : Keys.CodesDueAt(count)) pc::QueueScanCode(code);
    return;
  }
  if (!startHandled_) {
    startHandled_ = true;
    AtRetrace(0);
  }
  AtRetrace(count);
}

void WebPage::AtRetrace(uint32_t count) {
  PageRetrace(count);
  HoldIfAsked(count, FrameOfRetrace(count, pc::Now()));
  for (uint8_t code : Keys.CodesDueAt(count)) pc::QueueScanCode(code);
}

void WebPage::LingerFrame(uint32_t retrace, uint64_t frame) {
  PageRetrace(retrace);
  HoldIfAsked(retrace, frame);
}

void WebPage::HoldIfAsked(uint32_t count, uint64_t frame) {
  if (!PageHolds(count)) return;
  Present(count, frame);
  const double heldFrom = emscripten_get_now();
  while (PageHolds(count)) {
    if (std::exchange(Repaint, false)) Present(count, frame);
    emscripten_sleep(10);
  }
  // The machine's clock stood still meanwhile; so does its place on the wall clock.
  host_->StoodStill(emscripten_get_now() - heldFrom);
  lastYieldMs_ = emscripten_get_now();
  // Keys pressed while the machine stood at this retrace belong to it, as a scripted key
  // for this retrace would: a held run with keys pressed meanwhile stays frame for frame
  // the same as a capture with those keys scripted.
  for (int code = PageTakeScanCode(); code >= 0; code = PageTakeScanCode())
    host_->ViewerOf().Session().PressNow(static_cast<uint8_t>(code));
}

void WebPage::ConsoleLine(const std::string& text) { PageConsoleLine(text.c_str()); }

bool WebPage::SoundStarted(const pc::SoundFormat& format, bool held) {
  (void)held;  // the page's player follows the viewer's pause itself
  sound_.Start(format, pc::Now());
  PageSoundStarted(format.Rate, format.Channels);
  return true;
}

void WebPage::SoundStopped(bool forSeek) {
  if (forSeek || host_->ViewerOf().FastForwarding()) {
    sound_.Skip(pc::Now());
    sound_.Stop(pc::Now());
    PageSoundStopped();
    return;
  }
  SendSound(sound_.Stop(pc::Now()));
  PageSoundStopped();
}

// ---- The display -------------------------------------------------------------------------

void WebPage::Refreshed(double ms) {
  const double since = ms - lastRefreshMs_;
  if (firstRefreshMs_ < 0 || since > 1000 || since <= 0) {  // a hidden tab's pause: begin again
    firstRefreshMs_ = ms;
    refreshes_ = 0;
    periodMs_ = 0;
  } else {
    // A frame the browser skipped counts as the periods it spans.
    if (periodMs_ == 0) periodMs_ = since;
    const double steps = std::max(1.0, std::round(since / periodMs_));
    refreshes_ += static_cast<uint64_t>(steps);
    if (steps == 1) periodMs_ += (since - periodMs_) * 0.05;
  }
  lastRefreshMs_ = ms;
  if (!host_) return;
  if (periodMs_ > 0) host_->RefreshesAt(ms, periodMs_);
  // A rate other than the one chosen for (a window moved to another screen): chosen again.
  const double hertz = MeasuredHertz();
  // The first rate measured, or one other than the one chosen for (the window moved to
  // another screen): the presentation is chosen again.
  if (hertz > 0 && std::fabs(hertz - presentedHertz_) > 0.005 * hertz) {
    presentedHertz_ = hertz;
    host_->DisplayChanged();
  }
}

// The periods from the first animation frame to the last over the time between them.
double WebPage::MeasuredHertz() const {
  if (refreshes_ < 30) return 0;
  const double span = lastRefreshMs_ - firstRefreshMs_;
  return span > 0 ? 1000.0 * static_cast<double>(refreshes_) / span : 0;
}

DisplayFacts WebPage::Display() { return {MeasuredHertz(), false}; }

// Exact draws at each frame's own moment, as ever; paced and blend hand the canvas its
// picture in the animation frame that follows (the page's JavaScript), at the refresh.
void WebPage::Presenting(PresentMode mode, bool inStep, double hertz) {
  (void)inStep;
  if (hertz > 0) presentedHertz_ = hertz;
  PagePresenting(PresentModeName(mode), hertz, mode == PresentMode::Exact ? 0 : 1);
}

// Blend's frames are not mixed here (the page's WebAssembly has a budget): a refresh shows
// the last of its frames, as paced does.
void WebPage::Show(const ShownMoment& moment) {
  if (!moment.Goes) return;
  // A held run looks at the input every few milliseconds; its screen is drawn again only
  // when something of the page's changed (the scaler, the canvas's size).
  const Drawn drawing{moment.Retrace, moment.Frame, Scaler, OutputWidth, OutputHeight};
  if (!moment.Redraw && drawing == drawn_ && host_->ViewerOf().Holds(pc::RetraceCount())) return;
  drawn_ = drawing;
  Present(moment.Retrace, moment.Frame);
}

void WebPage::Present(uint32_t retrace, uint64_t frame) {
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

void WebPage::Traced(const pc::TraceEvent& event) { Captions.Event(event, pc::Now()); }
