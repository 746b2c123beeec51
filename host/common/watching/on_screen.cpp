/*
 * Turns snapshots of the viewer into messages and seek bar values, and keeps track of when each
 * was last called up. Acted takes the state right after an action, Looked the state at a shown
 * frame; both go through Say to put up a message and start its clock. A seek sets landing_, and
 * the first Looked without a pending seek announces where it ended. Message, Opacity and BarShown
 * only compare the given wall time with the stored ones, so all callers must use the same clock.
 */
#include "host/common/watching/on_screen.h"

#include <algorithm>

#include "host/common/text/page_captions.h"

ViewerState StateOfViewer(const Viewer& viewer, double wallMs) {
  ViewerState s;
  s.Paused = viewer.Paused();
  s.Seeking = viewer.SeekPending();
  s.Frame = viewer.Aim();
  // Looked up at the aim, so page and frame agree while a seek is pending.
  s.Page = viewer.PageAt(s.Frame);
  s.Volume = viewer.Volume();
  s.Muted = viewer.Muted();
  s.Status = viewer.Status(wallMs);
  s.Length = viewer.Length();
  s.Marks = viewer.PageMarks();
  s.EscAt = viewer.EscAt();
  return s;
}

std::string MomentText(uint32_t frame, int page) {
  std::string text = Viewer::TimeText(frame);
  if (page > 0) text += ", page " + std::to_string(page) + " of " + std::to_string(PageCaptionCount);
  return text;
}

namespace {

// The status text of a picture or a run saved, as the message says it: "picture saved: ..."
// with the names and the folder; a failure as it stands.
std::string SavedMessage(const std::string& status, const char* what, const char* word) {
  // With the word "picture", a status "picture x" becomes "picture saved: x"; one that starts with
  // neither form is returned whole.
  for (const std::string& prefix : {std::string(word) + "s ", std::string(word) + " "})
    if (status.rfind(prefix, 0) == 0) return std::string(what) + " saved: " + status.substr(prefix.size());
  return status;
}

}  // namespace

std::string ActionMessage(ViewerAction action, const ViewerState& after) {
  switch (action) {
    case ViewerAction::Pause:
    case ViewerAction::Step:
      if (after.Seeking) return "";
      return (after.Paused ? "paused at " : "playing from ") + MomentText(after.Frame, after.Page);
    case ViewerAction::Mute:
      return after.Muted ? "sound off" : "sound on, volume " + std::to_string(after.Volume);
    case ViewerAction::Quieter:
    case ViewerAction::Louder:
      return after.Muted ? "sound off" : "volume " + std::to_string(after.Volume);
    case ViewerAction::Pictures: return SavedMessage(after.Status, "picture", "picture");
    case ViewerAction::SaveRun: return SavedMessage(after.Status, "run", "run");
    default: return "";
  }
}

std::string SeekLandingMessage(const ViewerState& landed) {
  return (landed.Paused ? "paused at " : "at ") + MomentText(landed.Frame, landed.Page);
}

double MessageOpacity(double ageMs) {
  if (ageMs < 0) return 0;
  if (ageMs <= OnScreenWholeMs) return 1;
  // At an age of 2200 ms this is 1 - 200 / 400 = 0.5; from 2400 ms on it stays 0.
  return std::max(0.0, 1 - (ageMs - OnScreenWholeMs) / OnScreenFadeMs);
}

SeekBarView SeekBarOf(const ViewerState& state) {
  SeekBarView bar;
  bar.Length = std::max<uint32_t>(1, state.Length);
  bar.Position = std::min(state.Frame, bar.Length);
  bar.Marks = state.Marks;
  bar.EscAt = state.EscAt;
  bar.Time = Viewer::TimeText(bar.Position) + " / " + Viewer::TimeText(bar.Length);
  if (state.Page > 0) bar.Place = "page " + std::to_string(state.Page) + " of " + std::to_string(PageCaptionCount);
  return bar;
}

// Rounds to the nearest pixel: frame 256 of 1000 on 101 pixels gives (25600 + 500) / 1000 = 26.
// The last frame lands on the last pixel, width - 1.
int BarPixelOfFrame(uint32_t frame, uint32_t length, int width) {
  if (width <= 1 || length == 0) return 0;
  const uint64_t at = std::min(frame, length);
  return static_cast<int>((at * static_cast<uint64_t>(width - 1) + length / 2) / length);
}

// The inverse, also rounded: pixel 26 in that example means frame (26000 + 50) / 100 = 260, so a
// frame need not survive the round trip when frames outnumber pixels. The products are taken in 64
// bits.
uint32_t FrameAtBarPixel(int x, int width, uint32_t length) {
  if (width <= 1) return 0;
  const uint64_t pixel = static_cast<uint64_t>(std::clamp(x, 0, width - 1));
  const uint64_t span = static_cast<uint64_t>(width - 1);
  return static_cast<uint32_t>((pixel * length + span / 2) / span);
}

void OnScreen::Say(std::string text, double wallMs) {
  message_ = std::move(text);
  messageSince_ = wallMs;
}

void OnScreen::Acted(ViewerAction action, const ViewerState& after, double wallMs) {
  if (after.Seeking) {
    landing_ = true;
    barSince_ = wallMs;
  }
  const std::string text = ActionMessage(action, after);
  // An action without a message leaves the one already up, and whether it is followed, unchanged.
  if (text.empty()) return;
  Say(text, wallMs);
  // Any other message ends the following; otherwise the next Looked would overwrite a volume
  // message with "paused at".
  following_ = (action == ViewerAction::Pause || action == ViewerAction::Step) && after.Paused;
}

void OnScreen::Looked(const ViewerState& now, double wallMs) {
  if (following_ && !now.Seeking) {
    // Set without Say, so messageSince_ stands and the message fades on time although its text is
    // renewed.
    if (now.Paused) message_ = "paused at " + MomentText(now.Frame, now.Page);
    else following_ = false;
  }
  if (now.Seeking) {
    landing_ = true;
    barSince_ = wallMs;  // shown while seeking
    return;
  }
  if (!landing_) return;
  landing_ = false;
  barSince_ = wallMs;
  Say(SeekLandingMessage(now), wallMs);
  // Landing while paused leaves a "paused at" message, which then follows the held frame like a
  // pause's own.
  following_ = now.Paused;
}

std::string OnScreen::Message(double wallMs) const {
  return Opacity(wallMs) > 0 ? message_ : "";
}

double OnScreen::Opacity(double wallMs) const {
  if (message_.empty()) return 0;
  return MessageOpacity(wallMs - messageSince_);
}

// A held bar stays up however long ago it was called; barSince_ starts far in the past, so no bar
// shows at first.
bool OnScreen::BarShown(double wallMs) const { return holding_ || wallMs - barSince_ < OnScreenWholeMs; }
