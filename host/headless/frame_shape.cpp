/*
 * Turns the words for a frame's shape and height into values, works out even picture and frame
 * widths, and lays converted pictures between black bars. FramePadder paints its whole frame black
 * once, when it is made; Pad then overwrites just the picture's area, so the bars stay black from
 * one call to the next.
 */
#include "host/headless/frame_shape.h"

#include <cstring>

#include "host/common/options/option_text.h"

namespace {

constexpr ChoiceWord<FrameAspect> AspectWords[] = {{"4:3", FrameAspect::FourThree},
                                                   {"16:9", FrameAspect::SixteenNine}};

}  // namespace

bool ParseFrameAspect(const std::string& text, FrameAspect& aspect) {
  return ParseChoiceWord(text, AspectWords, aspect);
}

std::string FrameAspectWords() { return ChoiceWords(AspectWords); }

bool ParseHeightWord(const std::string& text, int& height) {
  if (text == "1080p") height = 1080;
  else if (text == "1440p") height = 1440;
  else if (text == "2160p") height = 2160;
  else return false;
  return true;
}

// Integer division cuts the width down to an even number: 1080 gives 1440, while 100 gives 133 and
// then 132.
void PictureOfHeight(int height, int& width) { width = height * 4 / 3 / 2 * 2; }

int FrameWidthFor(FrameAspect aspect, int pictureWidth, int pictureHeight) {
  if (aspect == FrameAspect::FourThree) return pictureWidth;
  // Adding 8 before dividing by 9 rounds up. A height of 482 gives 7720 / 9 = 857, which the next
  // line makes 858; 1080 gives 1920 exactly.
  int width = (pictureHeight * 16 + 8) / 9;
  if (width % 2 != 0) ++width;
  // Never narrower than the picture, so the left bar cannot come out negative.
  return width < pictureWidth ? pictureWidth : width;
}

// Dividing by 4 and doubling keeps the left bar even, so that half of it is a whole number of
// chroma samples: 1920 around 1440 leaves 480, a bar of 240.
FramePadder::FramePadder(VideoPixels pixels, int pictureWidth, int frameWidth, int height)
    : pixels_(pixels), pictureWidth_(pictureWidth), frameWidth_(frameWidth), height_(height),
      left_((frameWidth - pictureWidth) / 4 * 2) {
  const size_t count = static_cast<size_t>(frameWidth) * height;
  if (pixels == VideoPixels::Bgr0) {
    frame_.assign(count * 4, 0);
  } else {
    // Black in the limited range: Y' 16, Cb and Cr 128.
    frame_.assign(count * 3 / 2, 128);
    std::memset(frame_.data(), 16, count);
  }
}

// The result points into frame_, so the next call overwrites it.
const uint8_t* FramePadder::Pad(const uint8_t* picture) {
  if (pixels_ == VideoPixels::Bgr0) {
    for (int y = 0; y < height_; ++y)
      std::memcpy(&frame_[(static_cast<size_t>(y) * frameWidth_ + left_) * 4],
                  picture + static_cast<size_t>(y) * pictureWidth_ * 4, static_cast<size_t>(pictureWidth_) * 4);
    return frame_.data();
  }
  uint8_t* luma = frame_.data();
  for (int y = 0; y < height_; ++y)
    std::memcpy(luma + static_cast<size_t>(y) * frameWidth_ + left_, picture + static_cast<size_t>(y) * pictureWidth_,
                static_cast<size_t>(pictureWidth_));
  const size_t frameLuma = static_cast<size_t>(frameWidth_) * height_;
  const size_t pictureLuma = static_cast<size_t>(pictureWidth_) * height_;
  for (int plane = 0; plane < 2; ++plane) {
    // Each chroma plane has half the width and half the height, a quarter of the luma's bytes. In
    // a 1920x1080 frame they start at bytes 2073600 and 2592000.
    uint8_t* to = frame_.data() + frameLuma + plane * frameLuma / 4;
    const uint8_t* from = picture + pictureLuma + plane * pictureLuma / 4;
    for (int y = 0; y < height_ / 2; ++y)
      std::memcpy(to + static_cast<size_t>(y) * (frameWidth_ / 2) + left_ / 2,
                  from + static_cast<size_t>(y) * (pictureWidth_ / 2), static_cast<size_t>(pictureWidth_ / 2));
  }
  return frame_.data();
}
