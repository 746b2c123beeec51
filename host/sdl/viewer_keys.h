// The window's own keys: what the viewer presses to pause, seek, take a picture or change the
// sound. They never reach the intro. One table serves --help and the F1 overlay.
#pragma once

struct ViewerKeyHelp {
  const char* Keys;
  const char* What;
};

inline constexpr ViewerKeyHelp ViewerKeys[] = {
    {"Pause, P", "pause and go on"},
    {".", "one frame on, while paused"},
    {"Left, Right", "5 seconds back, on"},
    {"PgUp, PgDn", "previous, next page"},
    {"Home", "from the start"},
    {"M", "sound off and on"},
    {"-, =", "quieter, louder"},
    {"F12, Print", "picture into Pictures"},
    {"F2", "save the run (to replay it)"},
    {"F11, Alt+Enter", "full screen (or double click)"},
    {"F1", "this list"},
    {"Esc", "the intro's own: ends it"},
};
