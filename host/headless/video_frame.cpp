#include "host/headless/video_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/common/pictures/dac_colours.h"

namespace {

uint8_t Clamp8(double value) {
  const long rounded = std::lround(value);
  return static_cast<uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// BT.709 Y'CbCr in the limited range, packed as Y | Cb << 8 | Cr << 16: the scaler mixes
// the three like any colour channels, which is exact because the matrix is linear.
uint32_t PackYCbCr(uint8_t red, uint8_t green, uint8_t blue) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const uint8_t luma = Clamp8(16 + 219 * y);
  const uint8_t cb = Clamp8(128 + 224 * (b - y) / 1.8556);
  const uint8_t cr = Clamp8(128 + 224 * (r - y) / 1.5748);
  return uint32_t{luma} | uint32_t{cb} << 8 | uint32_t{cr} << 16;
}

}  // namespace

VideoFrameConverter::VideoFrameConverter(int width, int height, VideoPixels pixels)
    : width_(width), height_(height), pixels_(pixels) {
  const size_t pixelCount = static_cast<size_t>(width) * height;
  frame_.resize(pixels == VideoPixels::Bgr0 ? pixelCount * 4 : pixelCount * 3 / 2);
}

void VideoFrameConverter::BuildColours(const pc::DisplayView& view) {
  if (coloursBuilt_ && view.DacVersion == coloursVersion_) return;
  for (int i = 0; i < 256; ++i) {
    const uint8_t r = WidenDacComponent(view.Dac[i][0] & 63);
    const uint8_t g = WidenDacComponent(view.Dac[i][1] & 63);
    const uint8_t b = WidenDacComponent(view.Dac[i][2] & 63);
    rgb_[i] = PackColour(r, g, b);
    if (pixels_ == VideoPixels::Bgr0) {
      colours_[i] = PackColour(r, g, b);
    } else {
      const uint32_t ycc = PackYCbCr(r, g, b);
      colours_[i] = ycc & 0xFF;
      chroma_[i] = ycc >> 8;
    }
  }
  coloursVersion_ = view.DacVersion;
  coloursBuilt_ = true;
}

const uint8_t* VideoFrameConverter::Convert(const pc::DisplayView& view, bool blinkOn) {
  if (last_.SameAsLast(view, blinkOn)) return frame_.data();
  last_.Remember(view, blinkOn);
  ++conversions_;
  BuildColours(view);
  ComposeFrame(view, blinkOn, *indexed_);
  if (scaling_ != Scaling::Sharp) {
    ConvertScaled();
    return frame_.data();
  }
  if (pixels_ == VideoPixels::Bgr0) {
    // 0xFFRRGGBB in memory order is blue, green, red, pad.
    scaler_.Configure(indexed_->Width, indexed_->Height, width_, height_);
    scaler_.Scale(indexed_->Pixels, colours_, reinterpret_cast<uint32_t*>(frame_.data()), width_);
    return frame_.data();
  }
  // Luma at full size; Cb and Cr at half size from the same enlargement, so that each chroma
  // sample averages exactly the area of its 2x2 luma block.
  scaler_.Configure(indexed_->Width, indexed_->Height, width_, height_, 1);
  chromaScaler_.Configure(indexed_->Width, indexed_->Height, width_ / 2, height_ / 2, 2,
                          scaler_.FactorX(), scaler_.FactorY());
  uint8_t* luma = frame_.data();
  uint8_t* chroma[2] = {luma + static_cast<size_t>(width_) * height_,
                        luma + static_cast<size_t>(width_) * height_ + static_cast<size_t>(width_ / 2) * (height_ / 2)};
  const int lumaPitch = width_, chromaPitch[2] = {width_ / 2, width_ / 2};
  scaler_.ScalePlanes(indexed_->Pixels, colours_, &luma, &lumaPitch);
  chromaScaler_.ScalePlanes(indexed_->Pixels, chroma_, chroma, chromaPitch);
  return frame_.data();
}

// BT.709 Y'CbCr in the limited range from 8-bit RGB, in 256ths: the matrix of PackYCbCr.
namespace {

inline int LumaOf(int r, int g, int b) { return 16 + ((47 * r + 157 * g + 16 * b + 128) >> 8); }

}  // namespace

void VideoFrameConverter::ConvertScaled() {
  const PictureRect place = FitPictureRect(scaling_, indexed_->Width, indexed_->Height, width_, height_);
  const bool fresh = scaled_.empty();
  if (fresh) scaled_.assign(static_cast<size_t>(width_) * height_, PackColour(0, 0, 0));
  pictureScaler_.Configure(scaling_, indexed_->Width, indexed_->Height, place.Width, place.Height);
  pictureScaler_.Scale(indexed_->Pixels, rgb_, scaled_.data() + static_cast<size_t>(place.Y) * width_ + place.X,
                       width_);
  // The first frame whole, borders and all; after it only what the scaler wrote again.
  if (fresh) {
    ConvertArea(0, 0, width_, height_);
    return;
  }
  for (const SharpScaler::RowRun& run : pictureScaler_.WrittenRows())
    ConvertArea(place.X + run.X, place.Y + run.First, place.X + run.X + run.Width, place.Y + run.First + run.Count);
}

// Columns `left` to `right` - 1 of rows `top` to `bottom` - 1 of the scaled frame into the
// output frame, widened to whole 2x2 blocks for the half-size chroma.
void VideoFrameConverter::ConvertArea(int left, int top, int right, int bottom) {
  if (pixels_ == VideoPixels::Bgr0) {
    // 0xFFRRGGBB in memory order is blue, green, red, pad.
    for (int y = top; y < bottom; ++y)
      std::memcpy(frame_.data() + (static_cast<size_t>(y) * width_ + left) * 4,
                  scaled_.data() + static_cast<size_t>(y) * width_ + left, static_cast<size_t>(right - left) * 4);
    return;
  }
  left &= ~1;
  top &= ~1;
  right = std::min(width_ & ~1, (right + 1) & ~1);
  bottom = std::min(height_ & ~1, (bottom + 1) & ~1);
  uint8_t* luma = frame_.data();
  uint8_t* cb = luma + static_cast<size_t>(width_) * height_;
  uint8_t* cr = cb + static_cast<size_t>(width_ / 2) * (height_ / 2);
  for (int y = top; y < bottom; y += 2)
    for (int x = left; x < right; x += 2) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const size_t at = static_cast<size_t>(y + dy) * width_ + x + dx;
          const uint32_t p = scaled_[at];
          const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
          luma[at] = static_cast<uint8_t>(LumaOf(pr, pg, pb));
          r += pr;
          g += pg;
          b += pb;
        }
      // The 2x2 block's mean: chroma of the average, as the sharp path's half-size planes.
      const size_t at = static_cast<size_t>(y / 2) * (width_ / 2) + x / 2;
      cb[at] = static_cast<uint8_t>(128 + ((-26 * r - 87 * g + 112 * b + 512) >> 10));
      cr[at] = static_cast<uint8_t>(128 + ((112 * r - 102 * g - 10 * b + 512) >> 10));
    }
}
