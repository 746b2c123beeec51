// The shape of a video's frame: the 4:3 picture, and the frame around it, 4:3 itself or 16:9
// with black bars left and right (what video sites show without bars of their own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/video_frame.h"

enum class FrameAspect { FourThree, SixteenNine };

// "4:3" or "16:9"; false for anything else.
bool ParseFrameAspect(const std::string& text, FrameAspect& aspect);
// What --frame takes, for its refusals: "4:3 or 16:9".
std::string FrameAspectWords();

// "1080p", "1440p", "2160p": the height; false for any other word.
bool ParseHeightWord(const std::string& text, int& height);

// The 4:3 picture's size for a frame of this height (even sides).
void PictureOfHeight(int height, int& width);

// The frame's width around a 4:3 picture of this size: the picture's own, or 16:9 of its
// height rounded up to even.
int FrameWidthFor(FrameAspect aspect, int pictureWidth, int pictureHeight);

// Puts converted pictures into a wider frame of the same height, centred, the rest black.
class FramePadder {
 public:
  FramePadder(VideoPixels pixels, int pictureWidth, int frameWidth, int height);
  size_t FrameBytes() const { return frame_.size(); }
  const uint8_t* Pad(const uint8_t* picture);

 private:
  VideoPixels pixels_;
  int pictureWidth_, frameWidth_, height_, left_;
  std::vector<uint8_t> frame_;
};
