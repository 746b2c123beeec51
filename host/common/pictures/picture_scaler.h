// pictures/: the PC's screen as pixels: the scalers, the DAC's colours, the text raster, shots.
// The PC's picture onto a screen or a video frame by whichever scaler the viewer chose: its
// place in the output and the scaler that fills it. The window, its pictures and the
// capture's video share it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/pictures/crt_scaler.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/common/pictures/sharp_scaler.h"

struct PictureRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The picture's place in an output of `width` x `height`, centred: the largest 4:3
// rectangle, or with Scaling::Integer the largest whole multiples of the frame that fit (as
// many times across as down comes nearest to 4:3), 4:3 again when not even one does.
PictureRect FitPictureRect(Scaling scaling, int frameWidth, int frameHeight, int width, int height);

class PictureScaler {
 public:
  // For `scaling`: the sharp scaler's own taps; nearest neighbour for the integer (whole
  // multiples, so nothing is smoothed) and nearest scalers; the monitor's look for crt.
  void Configure(Scaling scaling, int frameWidth, int frameHeight, int width, int height);
  // As SharpScaler::Scale, by the scaler configured last.
  void Scale(const uint8_t* indices, const uint32_t* colours, uint32_t* out, int outPitch);
  const std::vector<SharpScaler::RowRun>& WrittenRows() const {
    return crt_ ? crtScaler_.WrittenRows() : sharp_.WrittenRows();
  }
  void ForgetOutput() {
    sharp_.ForgetOutput();
    crtScaler_.ForgetOutput();
  }

 private:
  bool crt_ = false;
  SharpScaler sharp_;
  CrtScaler crtScaler_;
};
