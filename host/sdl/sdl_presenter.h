// Puts the composed screen into the window: either straight into the window's own memory in
// its own pixel format, handing the display only the parts of rows that changed (the plain
// path), or through an accelerated renderer on a graphics card. Which one is decided when the
// window opens (renderer_choice.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/pictures/dac_colours.h"
#include "host/common/pictures/picture_scaler.h"
#include "host/common/pictures/text_raster.h"
#include "host/sdl/renderer_choice.h"
#include "host/sdl/window_options.h"

// A panel over the picture (the viewer's list of keys, the on-screen display's message and
// seek bar): ARGB pixels, alpha in the top byte, blended over the picture. `Version` changes
// whenever the pixels do (the accelerated path hands them over again then).
struct OverlayImage {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Argb;
  uint64_t Version = 0;
};

// Where a panel goes over the picture: centred and enlarged by the largest whole number that
// fits, or enlarged `Scale` times in the top left corner (a margin of 8 of its pixels) or
// along the bottom edge, centred across.
enum class OverlaySpot : uint8_t { Centre, TopLeft, Bottom };
struct PlacedOverlay {
  const OverlayImage* Image = nullptr;
  OverlaySpot Spot = OverlaySpot::Centre;
  int Scale = 1;  // for TopLeft and Bottom
};
inline constexpr int OverlayMargin = 8;

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;
  // The drawable size of the window in pixels.
  virtual void OutputSize(int& width, int& height) = 0;
  // Shows `frame` through `colours` in the place FitPicture gives it, black around it, with
  // `overlays` over it in their order. `everything`: what the window showed may be gone
  // (uncovered, resized), draw all of it.
  virtual void Show(const IndexedFrame& frame, const DacColours& colours, Scaling scaling,
                    const std::vector<PlacedOverlay>& overlays, bool everything) = 0;
  // Whether a picture shown can wait for the display's next refresh (vsync), and turning
  // that on or off; the plain path cannot.
  virtual bool CanWaitForRefresh() const { return false; }
  virtual void WaitForRefresh(bool on) { (void)on; }
  // Blend: the next Show mixes its picture into the one being made, with the weight of
  // `frames` machine frames out of the `held` the mix then holds (frames == held: it starts
  // the mix), and hands the mix to the display only when `goes`. Only where CanMix says so
  // (the accelerated path, on the card); elsewhere a refresh shows the last frame alone.
  virtual bool CanMix() const { return false; }
  virtual void MixNext(uint32_t frames, uint32_t held, bool goes) { (void)frames, (void)held, (void)goes; }
};

// Decides the way of drawing for `window` (opening the accelerated renderer if the decision
// needs it) and makes the presenter. `decision` says what was chosen and why. Returns nullptr
// with `why` when neither way works.
std::unique_ptr<SdlPresenter> OpenPresenter(SDL_Window* window, RendererRequest request,
                                            RendererDecision& decision, std::string& why);

// The picture's place in a window of `width` x `height` (FitPictureRect).
SDL_Rect FitPicture(Scaling scaling, int frameWidth, int frameHeight, int width, int height);

// Where an overlay of `width` x `height` goes over `picture`, and how many times enlarged.
SDL_Rect OverlayPlace(const SDL_Rect& picture, int width, int height, int& scale);
// Where a placed panel goes over `picture`, and how many times enlarged.
SDL_Rect PlacedRect(const SDL_Rect& picture, const PlacedOverlay& overlay, int& scale);
