// The viewer's controls in the window: its keys into the Viewer (host/common/viewer), which
// holds the rules of watching; here only what the window itself does with them (the title,
// the audio device held and let go, pictures at the window's size, full screen, the pointer
// and the key overlay). None of these keys reaches the intro.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "formats/png_file.h"
#include "host/common/frame_clock.h"
#include "host/common/screen_shot.h"
#include "host/common/text_font.h"
#include "host/common/whole_file.h"
#include "host/sdl/pictures_folder.h"
#include "host/sdl/saved_run.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/viewer_keys.h"

namespace {

// Binds an attached Viewer to the window: AttachViewer sets up both, HandleViewerKey turns key
// presses into viewer actions, and the pause, title, pointer, picture and overlay methods carry
// the results to SDL. Two things are shared throughout. startTicks_ ties the machine's clock to
// the wall clock and is set again after each stretch in which the two ran apart, and holdAudio_
// keeps the sound device silent until a fast-forward reaches its target. Without a viewer most
// methods do nothing, but TargetReached and HoldWhilePaused need one.
constexpr uint32_t PauseSliceMs = 5;
constexpr uint64_t PointerIdleSeconds = 2;

}  // namespace

void SdlHost::AttachViewer(Viewer& viewer, const WindowOptions& options) {
  viewer_ = &viewer;
  scaling_ = options.Scaler;
  card_ = options.Card;
  viewer.SetPicturesFolder(PicturesFolder());
  viewer.SetSound(options.Volume, options.Muted);
  SDL_SetWindowMinimumSize(window_, MinimumWindowWidth, MinimumWindowHeight);
  SDL_SetWindowSize(window_, options.Width, options.Height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  if (options.Fullscreen) fullScreen_.Enter(window_);
  lastMotionTicks_ = SDL_GetPerformanceCounter();
  UpdateTitle();
}

Settings SdlHost::ViewerSettings() const {
  Settings s;
  if (card_ != CardChoice::FromEnvironment) s.Card = card_;
  s.Volume = viewer_ ? viewer_->Volume() : 100;
  s.Muted = viewer_ && viewer_->Muted();
  s.Scaler = scaling_;
  s.Fullscreen = FullScreen::IsFull(window_);
  if (int width = 0, height = 0; fullScreen_.WindowedSize(window_, width, height)) {
    s.Width = width;
    s.Height = height;
  }
  return s;
}

void SdlHost::BeginRun() {
  stopRequested_ = false;  // a signal already pending ends the run at its first safe point
  redraw_ = true;
  // While the run fast-forwards there is no wall-clock pace to keep: the clock is left alone here
  // and TargetReached sets it.
  holdAudio_ = viewer_ && viewer_->FastForwarding();
  if (!holdAudio_) RestartClock();
}

// Milliseconds from an arbitrary origin, good only for differences. Converting to double first
// keeps the multiplication by 1000 from overflowing the counter.
double SdlHost::WallMs() const {
  return 1000.0 * static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(ticksPerSecond_);
}

void SdlHost::Deliver(uint8_t code) {
  if (viewer_) viewer_->IntroKey(code);
  else pc::QueueScanCode(code);
}

// Also breaks the waiting loop in HoldWhilePaused, which tests the same flag.
void SdlHost::RunEnding() { stopRequested_ = true; }

void SdlHost::SoundLevel(int level) { SetSdlVolume(level); }

void SdlHost::TargetReached() {
  const uint64_t now = pc::Now();
  // Places the start of the run so far back that the machine's present time falls exactly on now:
  // at a machine time of 2 * DotsPerSecond, startTicks_ lies two seconds ago. The product is taken
  // in 128 bits because it could outgrow 64 in a long run.
  startTicks_ = SDL_GetPerformanceCounter() -
                static_cast<uint64_t>(static_cast<unsigned __int128>(now) * ticksPerSecond_ / pc::DotsPerSecond);
  lastNow_ = now;
  holdAudio_ = false;
  if (!viewer_->Paused() && audioOpen_) PauseSdlAudio(false);
  redraw_ = true;
}

void SdlHost::HoldWhilePaused() {
  if (audioOpen_) PauseSdlAudio(true);
  redraw_ = true;
  UpdateTitle();
  while (viewer_->Holds(pc::RetraceCount()) && !stopRequested_) {
    Present(BlinkOnInFrame(FrameShowing(pc::Now())));
    PumpEvents(true);
    SleepTicks(ticksPerSecond_ * PauseSliceMs / 1000);
  }
  // The machine's clock stood still meanwhile; so does its place on the wall clock.
  startTicks_ = SDL_GetPerformanceCounter() -
                static_cast<uint64_t>(static_cast<unsigned __int128>(lastNow_) * ticksPerSecond_ / pc::DotsPerSecond);
  if (!viewer_->Paused() && audioOpen_ && !holdAudio_) PauseSdlAudio(false);
  UpdateTitle();
}

void SdlHost::ToggleFullscreen() {
  fullScreen_.Toggle(window_);
  UpdatePointer();
}

bool SdlHost::HandleViewerKey(const SDL_KeyboardEvent& key) {
  if (!viewer_ || key.type != SDL_KEYDOWN) return false;
  const SDL_Scancode code = key.keysym.scancode;
  // Shift is not in the mask, so Shift with a key still counts as plain.
  const bool plain = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
  if (code == SDL_SCANCODE_F1) {  // the window's own: the key overlay
    // Auto-repeat is ignored, or holding F1 would make the overlay flicker.
    if (!key.repeat) overlay_ = !overlay_;
    redraw_ = true;
  } else {
    const ViewerAction action =
        ViewerActionForKey(ScanCodeSet1(code), plain);
    if (action == ViewerAction::None) return false;
    viewer_->Act(action, key.repeat != 0, WallMs());
    // An action may have ended the pause. The opposite case, silencing the device, is left to
    // HoldWhilePaused.
    if (!viewer_->Paused() && audioOpen_ && !holdAudio_) PauseSdlAudio(false);
  }
  swallowed_[code] = true;
  UpdateTitle();
  return true;
}

// Motion only stamps the time; UpdatePointer decides what is shown. Testing for exactly two clicks
// keeps a third quick click from toggling back.
void SdlHost::HandleViewerEvent(const SDL_Event& event) {
  if (!viewer_) return;
  if (event.type == SDL_MOUSEMOTION) {
    lastMotionTicks_ = SDL_GetPerformanceCounter();
  } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
    ToggleFullscreen();
  }
}

void SdlHost::UpdatePointer() {
  if (!viewer_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  const bool idle = SDL_GetPerformanceCounter() - lastMotionTicks_ > PointerIdleSeconds * ticksPerSecond_;
  const bool show = !full && !idle;
  // SDL is called only when the state changes.
  if (show == pointerShown_) return;
  pointerShown_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::UpdateTitle() {
  if (!viewer_) return;
  const std::string title = viewer_->Title(WallMs());
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

// The frame as the capture tool writes it (320x200, or the text raster) and the window's
// picture at the window's size, both named by the frame; a name that is taken (an earlier
// run's picture of the same frame) is kept, and the new pictures take a counter.
bool SdlHost::WritePictures(const std::string& folder, const std::string& name, std::string& status) {
  // The machine frame on screen: the one the held run shows, or after the end the last one.
  const uint64_t shown = FrameOnScreen(pc::Now(), viewer_ && viewer_->Ended());
  const std::string inFolder = folder + "/";
  std::string reason, stem;
  auto writeShot = [&](const std::string& working) { return WriteShot(working, shown, reason); };
  if (!WriteNewWholeFile(inFolder, name, ".png", writeShot, stem, reason)) {
    status = "no picture: " + inFolder + name + ".png: " + reason;
    return false;
  }
  int width = 0, height = 0;
  presenter_->OutputSize(width, height);
  if (width <= 0 || height <= 0) {
    status = "picture " + stem + ".png in " + folder + "; the window has no room for its own";
    return true;
  }
  const pc::DisplayView view = pc::Display();
  auto frame = std::make_unique<IndexedFrame>();
  ComposeFrame(view, BlinkOnInFrame(shown), *frame);
  DacColours colours;
  colours.Update(view);
  const SDL_Rect picture = FitPicture(scaling_, frame->Width, frame->Height, width, height);
  std::vector<uint32_t> scaled(static_cast<size_t>(picture.w) * picture.h);
  PictureScaler scaler;
  scaler.Configure(scaling_, frame->Width, frame->Height, picture.w, picture.h);
  scaler.Scale(frame->Pixels, colours.Table(), scaled.data(), picture.w);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < picture.h; ++y)
    for (int x = 0; x < picture.w; ++x) {
      const uint32_t pixel = scaled[static_cast<size_t>(y) * picture.w + x];
      uint8_t* out = &rgb[(static_cast<size_t>(y + picture.y) * width + x + picture.x) * 3];
      out[0] = static_cast<uint8_t>(pixel >> 16);
      out[1] = static_cast<uint8_t>(pixel >> 8);
      out[2] = static_cast<uint8_t>(pixel);
    }
  // Appended piece by piece: gcc 12 at -O3 warns (-Wrestrict) of "-" + a temporary string.
  std::string size = "-";
  size += std::to_string(width);
  size += 'x';
  size += std::to_string(height);
  std::string windowStem;
  auto writeWindow = [&](const std::string& working) { return formats::WriteRgbPng(working, width, height, rgb, reason); };
  if (!WriteNewWholeFile(inFolder, stem + size, ".png", writeWindow, windowStem, reason)) {
    status = "no picture: " + inFolder + stem + size + ".png: " + reason;
    return false;
  }
  // The second as a change of the first's name when it is one ("-640x480.png").
  const std::string second = windowStem == stem + size ? size : windowStem;
  status = "pictures " + stem + ".png and " + second + ".png in " + folder;
  return true;
}

// The run as the title shows it so far, beside the pictures, under a name nobody has yet.
bool SdlHost::WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                       std::string& status) {
  std::string reason, chosen;
  if (!SaveNewRunFile(folder + "/", stem, text, chosen, reason)) {
    status = "no run saved: " + reason;
    return false;
  }
  status = "run " + chosen + ".txt in " + folder;
  return true;
}

// The keys over the picture, in the text mode's own glyphs, white on a dimmed panel; made
// once, drawn by the presenter over whatever the picture shows.
const OverlayImage* SdlHost::KeyOverlay() {
  if (!overlay_ || !viewer_) return nullptr;
  if (!overlayImage_.Argb.empty()) return &overlayImage_;
  std::vector<std::string> lines = {"The window's keys (F1 hides this)", ""};
  for (const ViewerKeyHelp& key : ViewerKeys) {
    std::string line = key.Keys;
    // Pads the key names to one column; a name over 16 characters would be cut.
    line.resize(16, ' ');
    lines.push_back(line + key.What);
  }
  size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  // Glyphs are 8x16 with a margin of 8 on each side: 14 lines, the longest of 45 characters, give
  // 376x240.
  const int width = static_cast<int>(columns) * 8 + 16, height = static_cast<int>(lines.size()) * 16 + 16;
  overlayImage_.Width = width;
  overlayImage_.Height = height;
  // Black at alpha 0xC0, about three quarters opaque.
  overlayImage_.Argb.assign(static_cast<size_t>(width) * height, 0xC0000000u);
  for (size_t row = 0; row < lines.size(); ++row)
    for (size_t column = 0; column < lines[row].size(); ++column) {
      const auto code = static_cast<uint8_t>(lines[row][column]);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (TextFont[code][y] & (0x80 >> x))
            overlayImage_.Argb[static_cast<size_t>(8 + row * 16 + y) * width + 8 + column * 8 + x] = 0xFFFFFFFFu;
    }
  return &overlayImage_;
}
