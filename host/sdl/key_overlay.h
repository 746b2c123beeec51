// The F1 overlay: the window's keys over the picture, in the text mode's own glyphs, white on
// a dimmed panel. Made once; the presenter draws it over whatever the picture shows.
#pragma once

#include "host/sdl/sdl_presenter.h"

OverlayImage MakeKeyOverlay();
