// The F1 overlay: the window's keys over the picture, in the text mode's own glyphs, white on
// a dimmed panel, under a line saying how the display shows the frames. Made again when that
// changes; the presenter draws it over whatever the picture shows.
#pragma once

#include <string>

#include "host/sdl/sdl_presenter.h"

// `presenting`: the presentation's line ("" for none).
OverlayImage MakeKeyOverlay(const std::string& presenting);
