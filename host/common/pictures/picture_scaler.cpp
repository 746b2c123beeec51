/*
 * Places the PC's picture in an output and hands the scaling to one of two scalers. Configure
 * picks the scaler and Scale follows that pick, so Configure comes first.
 */
#include "host/common/pictures/picture_scaler.h"

#include <algorithm>

PictureRect FitPictureRect(Scaling scaling, int frameWidth, int frameHeight, int width, int height) {
  PictureRect r;
  if (scaling == Scaling::Integer) {
    for (int across = 1;; ++across) {
      // Worked out in halves to round to nearest: a 320x200 frame 5 times across gives (12 + 1) /
      // 2 = 6 down, so 1600x1200.
      const int down = std::max(1, (across * frameWidth * 3 * 2 / (frameHeight * 4) + 1) / 2);
      if (frameWidth * across > width || frameHeight * down > height) break;
      r.Width = frameWidth * across;
      r.Height = frameHeight * down;
    }
  }
  // Still zero for the other scalings, or when not even one multiple fitted. An output of
  // 1920x1080 then gives 1440x1080, with X at 240.
  if (r.Width == 0) {
    if (width * 3 >= height * 4) {
      r.Height = height;
      r.Width = height * 4 / 3;
    } else {
      r.Width = width;
      r.Height = width * 3 / 4;
    }
  }
  // However thin the output, the scaler is asked for a picture of at least one pixel.
  if (width > 0 && height > 0) {
    r.Width = std::max(r.Width, 1);
    r.Height = std::max(r.Height, 1);
  }
  r.X = (width - r.Width) / 2;
  r.Y = (height - r.Height) / 2;
  return r;
}

void PictureScaler::Configure(Scaling scaling, int frameWidth, int frameHeight, int width, int height) {
  crt_ = scaling == Scaling::Crt || scaling == Scaling::CrtMask;
  if (crt_) crtScaler_.Configure(frameWidth, frameHeight, width, height, scaling == Scaling::CrtMask);
  else if (scaling == Scaling::Sharp) sharp_.Configure(frameWidth, frameHeight, width, height);
  else sharp_.ConfigureNearest(frameWidth, frameHeight, width, height);
}

void PictureScaler::Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch) {
  if (crt_) crtScaler_.Scale(indices, colours, out, outPitch);
  else sharp_.Scale(indices, colours, out, outPitch);
}
