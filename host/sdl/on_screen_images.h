// The on-screen display drawn for the window (what it says is host/common/watching/on_screen):
// the message panel for the top left corner and the seek bar along the bottom, in the text
// mode's own glyphs, at one glyph scale for the picture's height.
#pragma once

#include <string>

#include "host/common/watching/on_screen.h"
#include "host/sdl/sdl_presenter.h"

// How many times the panels are enlarged over a picture `pictureHeight` pixels high: 16-pixel
// glyphs up to 959 rows, then one more for every 480.
int OnScreenScale(int pictureHeight);

// The message on a dimmed panel, broken into lines of at most `columns` characters (three
// lines at most), all of it `opacity` (0 to 1) as opaque as when whole.
OverlayImage MessagePanel(const std::string& text, double opacity, int columns);

// The bar `width` pixels wide (before enlarging): the track with the position filled in, the
// pages' marks, the closing's mark and the position's knob, the time below on the left and
// the page on the right.
OverlayImage SeekBarImage(const SeekBarView& bar, int width);
inline constexpr int SeekBarHeight = 30;
inline constexpr int SeekBarTextTop = 13;  // the track and its marks above, the time from here
// The track's columns within the bar's image: where a click means a frame.
struct BarTrack {
  int Left = 0, Width = 0;
};
BarTrack SeekBarTrack(int width);

// The bar's colours: the track's part behind the position, the part ahead, the pages' marks,
// the closing's mark.
inline constexpr uint32_t SeekBarPlayed = 0xFFF0B020u, SeekBarAhead = 0xFF585858u, SeekBarPageMark = 0xFFFFFFFFu,
                          SeekBarEscMark = 0xFFFF3030u;
