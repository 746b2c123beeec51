#include "host/headless/animated_picture.h"


bool IsAnimatedPicture(VideoContainer container) {
  return container == VideoContainer::Gif || container == VideoContainer::AnimatedWebP ||
         container == VideoContainer::AnimatedPng;
}

std::string AnimatedRateProblem(VideoContainer container, const FrameRate& rate) {
  if (container != VideoContainer::Gif) return "";
  // Two hundredths or more a frame (ffmpeg spreads the rounding over the frames).
  if (rate.Numerator > 50 * rate.Denominator)
    return "a GIF's frames last whole hundredths of a second, two at least: take --fps 50 or 30";
  return "";
}

int AnimatedDrawHeight(int height) { return height * 5 / 6 / 2 * 2; }

std::vector<std::string> AnimatedPictureArguments(VideoContainer container, int width, int height) {
  const std::string stretch = "scale=" + std::to_string(width) + ":" + std::to_string(height) + ":flags=neighbor";
  switch (container) {
    case VideoContainer::Gif:
      // One palette of the stretch's own colours (all of them while they are 256 or fewer),
      // undithered, and only what changed in each frame.
      return {"-vf",
              stretch + ",split[a][b];[a]palettegen=max_colors=256:reserve_transparent=0:stats_mode=full[p];"
              "[b][p]paletteuse=dither=none:diff_mode=rectangle",
              "-loop", "0", "-f", "gif"};
    case VideoContainer::AnimatedWebP:
      return {"-vf", stretch, "-c:v", "libwebp_anim", "-lossless", "1", "-loop", "0", "-f", "webp"};
    case VideoContainer::AnimatedPng:
      return {"-vf", stretch, "-c:v", "apng", "-pix_fmt", "rgb24", "-plays", "0", "-f", "apng"};
    default:
      return {};
  }
}
