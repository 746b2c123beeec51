// A recording's thumbnail: one picture of a chosen moment, 1280x720 (16:9), the 4:3 picture
// centred between black bars, scaled by the scaler asked for; PNG by the shared writer, JPEG
// through ffmpeg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/pictures/scaler_choice.h"
#include "host/headless/clip_range.h"
#include "pc/host.h"

constexpr int ThumbnailWidth = 1280, ThumbnailHeight = 720;
constexpr int ThumbnailPictureWidth = 960;  // the 4:3 picture inside it

// ".png" or ".jpg"/".jpeg" (any case); false for any other name.
bool ThumbnailFormatOf(const std::string& path, bool& jpeg);

// Takes the picture at its moment as a run goes: a retrace (the screen as its wait returns), a
// time (the frame on the screen then), or, when none is given, the first swarm at rest (the
// retrace after it arrived).
class ThumbnailTaker {
 public:
  ThumbnailTaker(const ClipMoment& at, Scaling scaling) : at_(at), scaling_(scaling) {}
  void Event(const pc::TraceEvent& event);
  void Retrace(uint32_t count, uint64_t now);
  void Clock(uint64_t now);
  bool Taken() const { return !rgb_.empty(); }
  // 8-bit red, green, blue, row after row, ThumbnailWidth x ThumbnailHeight.
  const std::vector<uint8_t>& Rgb() const { return rgb_; }

 private:
  void Take(uint64_t frame);
  ClipMoment at_;
  Scaling scaling_;
  bool restWaited_ = false;  // no moment given: the swarm's rest was heard, its retrace below
  uint32_t restRetrace_ = 0;
  std::vector<uint8_t> rgb_;
};

// Writes the picture to `path` (its working name): PNG, or JPEG by `ffmpeg`. False with a reason.
bool WriteThumbnail(const std::string& path, bool jpeg, const std::vector<uint8_t>& rgb, const std::string& ffmpeg,
                    std::string& reason);
