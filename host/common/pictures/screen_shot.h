// A picture of the screen as the machine shows it, for the capture tool's shots and the
// window's pictures alike.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/pictures/scaler_choice.h"

// Writes the displayed picture as an 8-bit indexed PNG whose palette is the DAC in force:
// 320x200 in the graphics mode, the 720x400 raster in text mode (the cursor and blinking
// text as machine frame `frame` shows them, frame_clock.h). False with a reason if not.
bool WriteShot(const std::string& path, uint64_t frame, std::string& reason);

// The same picture as a window of `width` x `height` shows it by `scaling` (in its place
// from FitPictureRect, black around it), as a 24-bit PNG of that size.
bool WriteScaledShot(const std::string& path, uint64_t frame, Scaling scaling, int width, int height,
                     std::string& reason);

// The shots' picture: the screen's own (320x200, the text raster) unless Scaled, then at
// Width x Height by Scaler, as a window of that size shows it.
struct ShotShape {
  bool Scaled = false;
  int Width = 0, Height = 0;
  Scaling Scaler = Scaling::Sharp;
};

// Writes the picture machine frame `frame` shows, in `shape`, as WriteShot or WriteScaledShot.
bool WriteShotShaped(const std::string& path, uint64_t frame, const ShotShape& shape, std::string& reason);
