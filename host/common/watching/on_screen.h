// What the window's on-screen display says, written once and free of any drawing: a short
// message after each of the viewer's actions (paused where, a seek's landing, the sound, a
// picture or a run saved), which fades after two seconds, and the seek bar: when it shows,
// what it spans, its marks, the position and its time, and the frame a point along it means.
// Everything here is a function of what the viewer says and of the wall clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/watching/viewer.h"

// What the display reads of the viewer at one moment.
struct ViewerState {
  bool Paused = false;
  bool Seeking = false;  // a seek asked for and not landed yet
  uint32_t Frame = 0;    // where the viewer is (a pending seek's target while it is under way)
  int Page = 0;          // the page there (0 before the first)
  int Volume = 100;
  bool Muted = false;
  std::string Status;    // the viewer's status text as it stands (where a picture went)
  uint32_t Length = 0;   // the frames the bar spans
  std::vector<uint32_t> Marks;  // the pages' starts
  uint32_t EscAt = 0;    // where the closing begins (0: no Esc yet)
};
ViewerState StateOfViewer(const Viewer& viewer, double wallMs);

// How long a message stays whole, then how long it takes to fade out; the bar goes as long
// after the last seek or pointer movement, at once.
inline constexpr double OnScreenWholeMs = 2000, OnScreenFadeMs = 400;

// "01:23.45, page 5 of 30" (the time alone before the first page).
std::string MomentText(uint32_t frame, int page);
// The message an action leaves, the viewer's state taken right after it; "" for none (a seek
// says where it landed once it has, SeekLandingMessage).
std::string ActionMessage(ViewerAction action, const ViewerState& after);
std::string SeekLandingMessage(const ViewerState& landed);
// A message's opacity `ageMs` after it went up: 1 while whole, down to 0 once faded.
double MessageOpacity(double ageMs);

// The seek bar as it is drawn: a track `width` pixels long for frames 0 to Length.
struct SeekBarView {
  uint32_t Length = 0, Position = 0;
  std::vector<uint32_t> Marks;
  uint32_t EscAt = 0;
  std::string Time;  // "01:23.45 / 02:10.00"
  std::string Place;  // "page 5 of 30" ("" before the first)
};
SeekBarView SeekBarOf(const ViewerState& state);
// The pixel along a track of `width` pixels a frame is drawn at, and the frame a pixel means
// (the nearest, within 0 to `length`; a pixel outside the track is its nearest end).
int BarPixelOfFrame(uint32_t frame, uint32_t length, int width);
uint32_t FrameAtBarPixel(int x, int width, uint32_t length);

// The display's memory between looks: the message up and since when, and the bar's last cause.
class OnScreen {
 public:
  // After each viewer action, with the state right after it.
  void Acted(ViewerAction action, const ViewerState& after, double wallMs);
  // At each frame shown: a seek that has landed since says where. Only needed while a seek
  // is under way or just landed (`Landing`).
  void Looked(const ViewerState& now, double wallMs);
  bool Landing() const { return landing_; }
  // A pause's message follows the frame the run is held at (a pause takes hold at the next
  // retrace; a step moves it on): while true, Looked keeps its time to the frame shown.
  bool Following() const { return following_; }
  // A seek asked for by other means than an action (the bar): its landing gets a message.
  void SeekAsked(double wallMs) {
    landing_ = true;
    barSince_ = wallMs;
  }
  // The pointer moved over the window, or a button holds the bar (`holding` until let go).
  void PointerMoved(double wallMs) { barSince_ = wallMs; }
  void Holding(bool holding, double wallMs) {
    holding_ = holding;
    barSince_ = wallMs;
  }

  // The message now ("" when none or faded) and its opacity.
  std::string Message(double wallMs) const;
  double Opacity(double wallMs) const;
  bool BarShown(double wallMs) const;

 private:
  void Say(std::string text, double wallMs);

  std::string message_;
  double messageSince_ = 0;
  bool landing_ = false;  // a seek is under way: its landing gets a message
  bool following_ = false;  // the message up is a pause's, saying the frame held
  double barSince_ = -1e18;
  bool holding_ = false;
};
