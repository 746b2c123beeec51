// The viewer's controls in the window: pause, a frame on, seeking (by replaying the run from
// its input log), restart, the sound's volume, pictures, full screen, the pointer and the
// key overlay. None of these keys reaches the intro.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/common/text_font.h"
#include "host/common/whole_file.h"
#include "host/headless/capture_host.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/pictures_folder.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/viewer_keys.h"
#include "tools/common/indexed_png.h"

namespace {

constexpr uint32_t PauseSliceMs = 5;
constexpr uint64_t PointerIdleSeconds = 2;
constexpr int VolumeStep = 10;

}  // namespace

void SdlHost::AttachSession(ReplaySession& session, const WindowOptions& options, std::function<void()> findPages) {
  session_ = &session;
  findPages_ = std::move(findPages);
  scaling_ = options.Scaler;
  muted_ = options.Muted;
  volume_ = options.Volume;
  SetSdlVolume(muted_ ? 0 : volume_);
  SDL_SetWindowMinimumSize(window_, MinimumWindowWidth, MinimumWindowHeight);
  SDL_SetWindowSize(window_, options.Width, options.Height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  if (options.Fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  lastMotionTicks_ = SDL_GetPerformanceCounter();
  UpdateTitle();
}

void SdlHost::BeginRun() {
  stopRequested_ = false;  // a signal already pending ends the run at its first safe point
  redraw_ = true;
  if (!session_) {
    RestartClock();
    return;
  }
  if (pageMoves_ != 0) {
    // Page keys pressed before the page starts were known: found now, between two runs, and
    // the moves made from where the keys were pressed.
    if (session_->PageStarts().empty() && findPages_) findPages_();
    uint32_t to = pageMovesFrom_;
    for (; pageMoves_ < 0; ++pageMoves_) to = session_->PreviousPage(to);
    for (; pageMoves_ > 0; --pageMoves_) to = session_->NextPage(to);
    if (to != pageMovesFrom_) session_->SeekTo(to > 1 ? to - 1 : 0);
  }
  session_->BeginRun();
  holdAudio_ = session_->FastForwarding();
  if (!holdAudio_) {
    RestartClock();
    if (paused_) stepUntil_ = 0;
  }
}

uint32_t SdlHost::ShownRetrace() const { return pc::RetraceCount() + (pc::CurrentHost() == this ? 1 : 0); }

void SdlHost::Deliver(uint8_t code) {
  if (session_) session_->Press(code);
  else pc::QueueScanCode(code);
}

void SdlHost::SeekTo(uint32_t retrace) {
  // The run is brought to the retrace before, so that the frame the wait for `retrace`
  // shows is the next one drawn, or held when paused.
  session_->SeekTo(retrace > 1 ? retrace - 1 : 0);
  stopRequested_ = true;
  pc::RequestStop(0);
}

void SdlHost::TargetReached() {
  const uint64_t now = pc::Now();
  startTicks_ = SDL_GetPerformanceCounter() -
                static_cast<uint64_t>(static_cast<unsigned __int128>(now) * ticksPerSecond_ / pc::DotsPerSecond);
  lastNow_ = now;
  holdAudio_ = false;
  if (paused_) stepUntil_ = pc::RetraceCount();
  else if (audioOpen_) PauseSdlAudio(false);
  redraw_ = true;
}

void SdlHost::HoldWhilePaused() {
  if (audioOpen_) PauseSdlAudio(true);
  redraw_ = true;
  UpdateTitle();
  while (paused_ && pc::RetraceCount() >= stepUntil_ && !stopRequested_) {
    Present(BlinkPhaseOn(pc::RetraceCount() + 1));
    PumpEvents(true);
    SleepTicks(ticksPerSecond_ * PauseSliceMs / 1000);
  }
  // The machine's clock stood still meanwhile; so does its place on the wall clock.
  startTicks_ = SDL_GetPerformanceCounter() -
                static_cast<uint64_t>(static_cast<unsigned __int128>(lastNow_) * ticksPerSecond_ / pc::DotsPerSecond);
  if (!paused_ && audioOpen_ && !holdAudio_) PauseSdlAudio(false);
  UpdateTitle();
}

void SdlHost::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdatePointer();
}

bool SdlHost::HandleViewerKey(const SDL_KeyboardEvent& key) {
  if (!session_ || key.type != SDL_KEYDOWN) return false;
  const SDL_Scancode code = key.keysym.scancode;
  const bool plain = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
  // With Ctrl, Alt or the logo key held, the letters and signs are the intro's again.
  const bool sign = code == SDL_SCANCODE_P || code == SDL_SCANCODE_M || code == SDL_SCANCODE_PERIOD ||
                    code == SDL_SCANCODE_MINUS || code == SDL_SCANCODE_EQUALS;
  if (sign && !plain) return false;
  // Keys pressed in a row add up: the next seek goes on from where the last one is going.
  const uint32_t at = session_->SeekPending() ? session_->Target() + 1 : ShownRetrace();
  bool handled = true;
  switch (code) {
    case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_P:
      if (!key.repeat) {
        paused_ = !paused_;
        stepUntil_ = pc::RetraceCount();
        if (!paused_ && audioOpen_ && !holdAudio_) PauseSdlAudio(false);
      }
      break;
    case SDL_SCANCODE_PERIOD:
      if (paused_) stepUntil_ = pc::RetraceCount() + 1;
      break;
    case SDL_SCANCODE_LEFT: SeekTo(at > RetracesPerSeekStep ? at - RetracesPerSeekStep : 0); break;
    case SDL_SCANCODE_RIGHT: SeekTo(at + RetracesPerSeekStep); break;
    case SDL_SCANCODE_PAGEUP: MoveByPages(-1, at); break;
    case SDL_SCANCODE_PAGEDOWN: MoveByPages(1, at); break;
    case SDL_SCANCODE_HOME: SeekTo(0); break;
    case SDL_SCANCODE_M:
      if (!key.repeat) muted_ = !muted_;
      break;
    case SDL_SCANCODE_MINUS:
    case SDL_SCANCODE_KP_MINUS:
      volume_ = std::max(0, volume_ - VolumeStep);
      muted_ = false;
      break;
    case SDL_SCANCODE_EQUALS:
    case SDL_SCANCODE_KP_PLUS:
      volume_ = std::min(100, volume_ + VolumeStep);
      muted_ = false;
      break;
    case SDL_SCANCODE_F12:
    case SDL_SCANCODE_PRINTSCREEN:
      if (!key.repeat) TakePictures();
      break;
    case SDL_SCANCODE_F1:
      if (!key.repeat) overlay_ = !overlay_;
      redraw_ = true;
      break;
    default: handled = false;
  }
  if (!handled) return false;
  SetSdlVolume(muted_ ? 0 : volume_);
  swallowed_[code] = true;
  UpdateTitle();
  return true;
}

void SdlHost::MoveByPages(int pages, uint32_t from) {
  if (pageMoves_ != 0 || (session_->PageStarts().empty() && findPages_)) {
    // The page starts are not known yet (finding them is a run of its own, kept out of the
    // way of the first frame): this run ends where it is, and the next run's start makes the
    // move once they are.
    if (pageMoves_ == 0) {
      pageMovesFrom_ = from;
      SeekTo(from);
    }
    pageMoves_ += pages;
    return;
  }
  if (pages < 0) SeekTo(session_->PreviousPage(from));
  else if (session_->NextPage(from) != from) SeekTo(session_->NextPage(from));
}

void SdlHost::HandleViewerEvent(const SDL_Event& event) {
  if (!session_) return;
  if (event.type == SDL_MOUSEMOTION) {
    lastMotionTicks_ = SDL_GetPerformanceCounter();
  } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
    ToggleFullscreen();
  }
}

void SdlHost::UpdatePointer() {
  if (!session_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  const bool idle = SDL_GetPerformanceCounter() - lastMotionTicks_ > PointerIdleSeconds * ticksPerSecond_;
  const bool show = !full && !idle;
  if (show == pointerShown_) return;
  pointerShown_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::UpdateTitle() {
  std::string title = "ROVURUVA";
  if (paused_) title += " - paused at frame " + std::to_string(ShownRetrace());
  if (muted_) title += " - muted";
  else if (volume_ < 100) title += " - volume " + std::to_string(volume_) + "%";
  if (!titleNote_.empty()) title += " - " + titleNote_;
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

// The frame as the capture tool writes it (320x200, or the text raster) and the window's
// picture at the window's size, both named by the frame's retrace.
void SdlHost::TakePictures() {
  const uint32_t retrace = ShownRetrace();
  const std::string folder = PicturesFolder();
  char name[64];
  std::snprintf(name, sizeof name, "rovuruva-%06u", retrace);
  const std::string framePath = folder + "/" + name + ".png";
  std::string reason;
  auto writeShot = [&](const std::string& working) { return WriteShot(working, retrace, reason); };
  if (!WriteWholeFile(framePath, writeShot, reason)) {
    titleNote_ = "no picture: " + framePath + ": " + reason;
    return;
  }
  int width = 0, height = 0;
  presenter_->OutputSize(width, height);
  if (width <= 0 || height <= 0) {
    titleNote_ = "picture " + framePath + "; the window has no room for its own";
    return;
  }
  const pc::DisplayView view = pc::Display();
  auto frame = std::make_unique<IndexedFrame>();
  ComposeFrame(view, BlinkPhaseOn(retrace), *frame);
  DacColours colours;
  colours.Update(view);
  const SDL_Rect picture = FitPicture(scaling_, frame->Width, frame->Height, width, height);
  std::vector<uint32_t> scaled(static_cast<size_t>(picture.w) * picture.h);
  SharpScaler scaler;
  ConfigureScaler(scaler, scaling_, frame->Width, frame->Height, picture.w, picture.h);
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
  const std::string windowPath = folder + "/" + name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
  auto writeWindow = [&](const std::string& working) { return toolkit::WriteRgbPng(working, width, height, rgb, reason); };
  if (!WriteWholeFile(windowPath, writeWindow, reason)) {
    titleNote_ = "no picture: " + windowPath + ": " + reason;
    return;
  }
  titleNote_ = "pictures " + std::string(name) + ".png and -" + std::to_string(width) + "x" + std::to_string(height) +
               ".png in " + folder;
}

// The keys over the picture, in the text mode's own glyphs, white on a dimmed panel; made
// once, drawn by the presenter over whatever the picture shows.
const OverlayImage* SdlHost::KeyOverlay() {
  if (!overlay_ || !session_) return nullptr;
  if (!overlayImage_.Argb.empty()) return &overlayImage_;
  std::vector<std::string> lines = {"The window's keys (F1 hides this)", ""};
  for (const ViewerKeyHelp& key : ViewerKeys) {
    std::string line = key.Keys;
    line.resize(16, ' ');
    lines.push_back(line + key.What);
  }
  size_t columns = 0;
  for (const std::string& line : lines) columns = std::max(columns, line.size());
  const int width = static_cast<int>(columns) * 8 + 16, height = static_cast<int>(lines.size()) * 16 + 16;
  overlayImage_.Width = width;
  overlayImage_.Height = height;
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
