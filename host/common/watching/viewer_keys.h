// The viewer's keys, one table: each key's scan codes, the action it asks for, its label as
// --help, the F1 overlay and the generated pages show it ("Pause, P"), and what it does. The
// window's own keys (F1, full screen) and the intro's Esc are rows too, for the lists; only
// the viewer's rows turn into actions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class ViewerAction : uint8_t {
  None,
  Pause,         // pause and go on; after the end, the run again from the start
  Step,          // one frame on, while paused
  Back,          // five seconds back
  On,            // five seconds on
  PreviousPage,  // the start of the page on screen; within its first half second, the one before
  NextPage,      // the next page's text appearing
  FromStart,
  Mute,          // sound off and on
  Quieter,
  Louder,
  Pictures,      // the frame as pictures
  SaveRun,       // the run shown so far as a run file (seed, card, every key at its retrace)
};

// Every action by its name ("Pause"), as the page calls them; None is no action and has none.
struct ViewerActionName {
  const char* Name;
  ViewerAction Action;
};
std::span<const ViewerActionName> ViewerActionNames();

// Whose a key is: the viewer's (an action), the window's own, or the intro's.
enum class KeyOwner : uint8_t { Viewer, Window, Intro };

// One scan code (set 1, 0xE0 in bits 8-15 for an extended key); `PlainOnly`: the viewer's
// only with no Ctrl, Alt or logo key held (with one, the letters and signs are the intro's).
struct ViewerKeyCode {
  uint16_t Scan = 0;  // 0: no code (the row has fewer)
  bool PlainOnly = false;
};

struct ViewerKey {
  KeyOwner Owner;
  ViewerAction Action;  // None for the window's and the intro's
  const char* Label;    // "Pause, P"
  const char* What;     // "pause and go on"
  std::array<ViewerKeyCode, 3> Codes;
};

std::span<const ViewerKey> ViewerKeyRows();

// The action of a scan code; `plain` false with Ctrl, Alt or the logo key held.
ViewerAction ViewerActionForKey(uint16_t scanCode, bool plain);

// Each row as one line: the label padded to `column`, then what it does.
std::vector<std::string> ViewerKeyLines(size_t column);
