// Animated pictures (GIF, WebP, APNG): a stretch of the run without its sound, for chats and
// forums. The frames go to ffmpeg as exact RGB; a GIF gets a palette of its own in each frame,
// made from that frame's colours alone (the DAC shows at most 256 at a time), so nothing is
// dithered or mixed; WebP is lossless, and APNG exact by nature.
#pragma once

#include <string>
#include <vector>

#include "host/common/watching/frame_rate.h"
#include "host/headless/video_container.h"

// True for the containers that hold a picture and no sound.
bool IsAnimatedPicture(VideoContainer container);

// Why this rate does not suit the container ("" when it does): a GIF's frames last whole
// hundredths of a second, and browsers slow down frames shorter than two (above 50 a second).
std::string AnimatedRateProblem(VideoContainer container, const FrameRate& rate);

// The frames are drawn at the picture's width and 5/6 of its height (the screen's 320x200
// doubled, exactly), and ffmpeg stretches them to 4:3 by repeating rows: no colour is mixed.
int AnimatedDrawHeight(int height);

// ffmpeg's output arguments for one, up to (not including) the file name.
std::vector<std::string> AnimatedPictureArguments(VideoContainer container, int width, int height);

// What an animated picture is made at unless told: 640x480, 50 frames a second.
constexpr int AnimatedPictureWidth = 640;
constexpr int AnimatedPictureHeight = 480;
constexpr FrameRate AnimatedPictureRate{50, 1};
