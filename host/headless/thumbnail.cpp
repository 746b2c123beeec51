/*
 * Takes one picture of the emulated display at a chosen moment and writes it as PNG, or as JPEG
 * through ffmpeg. The moment comes by one of three ways: a given retrace is met in Retrace, a
 * given time in Clock, and with neither given Event arms the retrace after the first "SwarmRests".
 * Whichever is due calls Take, which fills rgb_; Retrace and Clock do nothing once Taken() holds.
 */
#include "host/headless/thumbnail.h"

#include <cctype>

#include "formats/png_file.h"
#include "host/common/watching/frame_clock.h"
#include "host/common/pictures/text_raster.h"
#include "host/headless/video_frame.h"
#include "host/headless/ffmpeg_pipe.h"
#include "host/headless/frame_shape.h"

bool ThumbnailFormatOf(const std::string& path, bool& jpeg) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A dot in a folder's name does not count either: in "out.d/shot" the dot is at 3 and the name
  // starts at 6.
  if (dot == std::string::npos || dot <= nameStart) return false;  // ".png" alone is a name
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  jpeg = extension == "jpg" || extension == "jpeg";
  return jpeg || extension == "png";
}

void ThumbnailTaker::Event(const pc::TraceEvent& event) {
  if (at_.Given || restWaited_ || event.Kind != "SwarmRests") return;
  restWaited_ = true;
  // An event at retrace 500 has the picture taken when Retrace is called with 501.
  restRetrace_ = event.Retrace + 1;
}

void ThumbnailTaker::Retrace(uint32_t count, uint64_t now) {
  if (Taken()) return;
  const bool due = at_.Given ? at_.IsRetrace && at_.Retrace == count : restWaited_ && restRetrace_ == count;
  if (due) Take(FrameOfRetrace(count, now));
}

void ThumbnailTaker::Clock(uint64_t now) {
  if (Taken() || !at_.Given || at_.IsRetrace) return;
  uint64_t frame = 0;
  FrameOfMoment(at_, {}, frame);
  // Frame n shows the screen as it stands when the clock crosses its end.
  if (FrameOfDots(now) > frame) Take(frame);
}

void ThumbnailTaker::Take(uint64_t frame) {
  VideoFrameConverter converter(ThumbnailPictureWidth, ThumbnailHeight, VideoPixels::Bgr0);
  converter.UseScaling(scaling_);
  FramePadder padder(VideoPixels::Bgr0, ThumbnailPictureWidth, ThumbnailWidth, ThumbnailHeight);
  // The pixels lie in the padder's own buffer, so the padder has to outlive the loop below.
  const uint8_t* bgr0 = padder.Pad(converter.Convert(pc::Display(), BlinkOnInFrame(frame)));
  rgb_.resize(size_t{ThumbnailWidth} * ThumbnailHeight * 3);
  for (size_t i = 0, n = size_t{ThumbnailWidth} * ThumbnailHeight; i < n; ++i) {
    // BGR0 holds blue first and an unused fourth byte; RGB wants red first and three bytes a
    // pixel.
    rgb_[3 * i] = bgr0[4 * i + 2];
    rgb_[3 * i + 1] = bgr0[4 * i + 1];
    rgb_[3 * i + 2] = bgr0[4 * i];
  }
}

bool WriteThumbnail(const std::string& path, bool jpeg, const std::vector<uint8_t>& rgb, const std::string& ffmpeg,
                    std::string& reason) {
  // PNG needs no ffmpeg; the program's path matters for JPEG alone.
  if (!jpeg) return formats::WriteRgbPng(path, ThumbnailWidth, ThumbnailHeight, rgb, reason);
  const std::string size = std::to_string(ThumbnailWidth) + "x" + std::to_string(ThumbnailHeight);
  // Full-range 4:4:4 at a high quality: the picture's edges stay sharp.
  const std::vector<std::string> arguments = {
      "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
      size, "-i", "pipe:0", "-frames:v", "1", "-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj444p", "-f", "image2",
      "-update", "1", FfmpegFileName(path)};
  FfmpegPipe pipe;
  // Raw video has no header, so rgb must hold exactly width x height x 3 bytes for the size named
  // above. On an early return the pipe's destructor ends a child still running.
  if (!pipe.Start(ffmpeg, arguments, reason) || !pipe.Write(rgb.data(), rgb.size(), reason)) return false;
  return pipe.Finish(reason);
}
