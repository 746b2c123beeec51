// The ways the PC's picture can be enlarged onto a screen or a video frame, by the words the
// window's --scaler, the capture tool's --scaler, the page's scaler= and the settings file
// use for them.
#pragma once

#include <string>
#include <string_view>

enum class Scaling {
  Sharp,    // whole-number enlargement, the rest shrunk smoothly, filling the 4:3 picture
  Integer,  // whole multiples only, black borders around
  Nearest,  // plain nearest neighbour onto the 4:3 picture
  Crt,      // a VGA monitor's scan lines (crt_scaler.h); sharp when too small for them
  CrtMask,  // the same behind an aperture grille
};

// The largest picture a scaler is asked to fill: the capture's largest video frame, the
// window's largest size and the page's largest canvas.
constexpr int LargestPictureWidth = 7680, LargestPictureHeight = 5760;

// "sharp", "integer", "nearest", "crt" or "crt-mask"; false for anything else.
bool ParseScaling(std::string_view text, Scaling& scaling);
// The word for `scaling`, as ParseScaling reads it.
const char* ScalingName(Scaling scaling);
// What the options take, for their refusals: "sharp, integer, nearest, crt or crt-mask".
std::string ScalingWords();
