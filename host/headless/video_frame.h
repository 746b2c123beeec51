// The screen as one frame of a video: both of the PC's pictures scaled sharply to one 4:3 size,
// in the pixel format ffmpeg is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/common/pictures/screen_change.h"
#include "host/common/pictures/picture_scaler.h"
#include "host/common/pictures/sharp_scaler.h"
#include "host/common/pictures/text_raster.h"
#include "pc/host.h"

enum class VideoPixels {
  Yuv420,  // planar Y'CbCr 4:2:0, BT.709, limited range: what a video site takes
  Bgr0,    // packed 8-bit blue, green, red, pad: exact for a lossless file
};

// Turns the screen as it stands into one output frame. Converts only when something that is
// seen changed (the memory of the mode in force, the DAC, the mode, the blink phase in text
// mode); otherwise hands back the frame it made last.
class VideoFrameConverter {
 public:
  VideoFrameConverter(int width, int height, VideoPixels pixels);
  size_t FrameBytes() const { return frame_.size(); }
  const uint8_t* Convert(const pc::DisplayView& view, bool blinkOn);
  // Another scaler than the sharp one (before the first frame): the picture is scaled in
  // RGB in its place in the frame, black around it, and then converted.
  void UseScaling(Scaling scaling) { scaling_ = scaling; }
  // How many frames were actually converted (the others were repeats).
  uint64_t Conversions() const { return conversions_; }

 private:
  void BuildColours(const pc::DisplayView& view);
  void ConvertScaled();
  void ConvertArea(int left, int top, int right, int bottom);

  Scaling scaling_ = Scaling::Sharp;
  PictureScaler pictureScaler_;   // for another scaler than the sharp one
  std::vector<uint32_t> scaled_;  // the whole frame in XRGB
  uint32_t rgb_[256] = {};        // the DAC in XRGB
  int width_, height_;
  VideoPixels pixels_;
  SharpScaler scaler_;        // every channel, or the luma alone
  SharpScaler chromaScaler_;  // Cb and Cr at half size
  std::unique_ptr<IndexedFrame> indexed_ = std::make_unique<IndexedFrame>();
  std::vector<uint8_t> frame_;
  uint32_t colours_[256] = {};  // XRGB, or Y' alone
  uint32_t chroma_[256] = {};   // Cb | Cr << 8
  uint32_t coloursVersion_ = 0;
  bool coloursBuilt_ = false;
  ScreenChange last_;  // what the last frame was made from
  uint64_t conversions_ = 0;
};
