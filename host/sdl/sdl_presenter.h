// Puts the composed screen into the window: either straight into the window's own memory in
// its own pixel format, handing the display only the rows that changed (the plain path), or
// through an accelerated renderer on a graphics card. Which one is decided when the window
// opens (renderer_choice.h).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/common/dac_colours.h"
#include "host/common/text_raster.h"
#include "host/sdl/renderer_choice.h"

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;
  // The drawable size of the window in pixels.
  virtual void OutputSize(int& width, int& height) = 0;
  // Shows `frame` through `colours`, largest 4:3 rectangle centred, black around it.
  // `everything`: what the window showed may be gone (uncovered, resized), draw all of it.
  virtual void Show(const IndexedFrame& frame, const DacColours& colours, bool everything) = 0;
};

// Decides the way of drawing for `window` (opening the accelerated renderer if the decision
// needs it) and makes the presenter. `decision` says what was chosen and why. Returns nullptr
// with `why` when neither way works.
std::unique_ptr<SdlPresenter> OpenPresenter(SDL_Window* window, RendererRequest request,
                                            RendererDecision& decision, std::string& why);

// The picture's place in a window of `width` x `height`: the largest 4:3 rectangle, centred.
SDL_Rect PictureRect(int width, int height);
