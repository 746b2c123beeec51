#include "host/headless/video_recorder.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/headless/animated_picture.h"
#include "host/headless/mp4_tracks.h"

// ---- Formats -------------------------------------------------------------------------------

bool ChooseContainer(VideoOptions& o, std::string& reason) {
  const size_t slash = o.Path.rfind('/');
  const size_t dot = o.Path.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const bool hasExtension = dot != std::string::npos && dot > nameStart;  // ".mp4" alone is a name
  std::string extension = hasExtension ? o.Path.substr(dot + 1) : "";
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "mp4") o.Container = VideoContainer::Mp4;
  else if (extension == "mov") o.Container = VideoContainer::QuickTime;
  else if (extension == "mkv") o.Container = VideoContainer::Matroska;
  else if (extension == "webm") o.Container = VideoContainer::WebM;
  else if (extension == "gif") o.Container = VideoContainer::Gif;
  else if (extension == "webp") o.Container = VideoContainer::AnimatedWebP;
  else if (extension == "apng") o.Container = VideoContainer::AnimatedPng;
  else {
    reason = (hasExtension ? "unknown extension ." + extension : std::string("the name has no extension")) +
             "; the extension chooses the format: .mp4, .mkv, .webm or .mov, or .gif, .webp or .apng";
    return false;
  }
  if (o.Lossless && o.Container != VideoContainer::Matroska) {
    reason = "--lossless writes Matroska: name the file .mkv";
    return false;
  }
  return true;
}

std::vector<std::string> FfmpegArguments(const VideoOptions& o) {
  const int frameWidth = o.FrameWidth > o.Width ? o.FrameWidth : o.Width;
  const bool picture = IsAnimatedPicture(o.Container);
  const int drawn = picture ? AnimatedDrawHeight(o.Height) : o.Height;
  const std::string size = std::to_string(frameWidth) + "x" + std::to_string(drawn);
  const std::string rate = o.Rate.Text();
  const std::string keyFrames = std::to_string(o.Rate.TwoSeconds());
  // The picture track's clock: at the machine's rate 1/125,875 s, so that each frame is 1,796
  // ticks and the rate stays exact; at a whole rate 256 ticks a frame.
  const std::string timescale = std::to_string(o.Rate.IsMachines() ? VideoRateNumerator : o.Rate.Numerator * 256);
  std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                "-f", "rawvideo", "-pix_fmt", o.Lossless || picture ? "bgr0" : "yuv420p",
                                "-video_size", size, "-framerate", rate, "-i", "pipe:0"};
  if (picture) {
    // A picture and no sound.
    const std::vector<std::string> out = AnimatedPictureArguments(o.Container, frameWidth, o.Height);
    a.insert(a.end(), out.begin(), out.end());
    a.push_back(FfmpegFileName(o.WorkingPath.empty() ? o.Path : o.WorkingPath));
    return a;
  }
  const std::vector<std::string> cut = SoundCutArguments(o);
  a.insert(a.end(), cut.begin(), cut.end());
  a.insert(a.end(), {"-i", FfmpegFileName(o.AudioPath)});
  int inputs = 2;
  if (!o.SubtitlePath.empty()) {
    a.insert(a.end(), {"-f", "srt", "-i", FfmpegFileName(o.SubtitlePath)});
    ++inputs;
  }
  if (!o.ChaptersPath.empty()) {
    // The chapters, and nothing else of that input.
    const std::string chapters = std::to_string(inputs);
    a.insert(a.end(), {"-f", "ffmetadata", "-i", FfmpegFileName(o.ChaptersPath), "-map_metadata", chapters, "-map_chapters", chapters});
  }
  a.insert(a.end(), {"-map", "0:v:0", "-map", "1:a:0"});
  // The gain and the resampling of the sound: one filter chain (a sound kept at its own rate
  // is not resampled).
  std::string sound;
  if (o.GainDecibels != 0) {
    char gain[48];
    std::snprintf(gain, sizeof gain, "volume=%.3fdB:precision=double", o.GainDecibels);
    sound = gain;
  }
  const bool resampled = o.Container != VideoContainer::Matroska;
  if (resampled && o.Soxr) sound += std::string(sound.empty() ? "" : ",") + "aresample=48000:resampler=soxr:precision=28";
  if (!sound.empty()) a.insert(a.end(), {"-af", sound});
  if (!o.SubtitlePath.empty()) {
    // The pages' text as a track of its own, in English, shown only when the viewer turns it
    // on (it says what the screen already shows: it is there for screen readers, search and
    // translation). MP4 and QuickTime carry it as timed text, Matroska as SubRip, WebM as
    // WebVTT.
    const char* codec = o.Container == VideoContainer::Matroska ? "srt"
                        : o.Container == VideoContainer::WebM   ? "webvtt"
                                                                : "mov_text";
    a.insert(a.end(), {"-map", "2:s:0", "-c:s", codec, "-metadata:s:s:0", "language=eng",
                       "-disposition:s:0", "0"});
    // Matroska's muxer would make the only subtitle track the default one; MP4's enables it
    // whatever, and Finish turns it off in the file.
    if (o.Container == VideoContainer::Matroska || o.Container == VideoContainer::WebM)
      a.insert(a.end(), {"-default_mode", "infer_no_subs"});
  }
  const std::vector<std::string> colour = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                           "-color_trc", "bt709", "-color_range", "tv"};
  // What video sites take: H.264 High, 4:2:0, a key frame every two seconds.
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "superfast", "-crf", "18",
                                         "-profile:v", "high", "-pix_fmt", "yuv420p", "-g", keyFrames};
  switch (o.Container) {
    case VideoContainer::Mp4:
    case VideoContainer::QuickTime:
      // AAC at 48 kHz, the index in front.
      a.insert(a.end(), h264.begin(), h264.end());
      a.insert(a.end(), colour.begin(), colour.end());
      a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k", "-ar", "48000", "-movflags", "+faststart",
                         "-video_track_timescale", timescale, "-f",
                         o.Container == VideoContainer::Mp4 ? "mp4" : "mov"});
      break;
    case VideoContainer::Matroska:
      if (o.Lossless) {
        // Exact to the pixel: lossless H.264 on the RGB frames (FFV1 is exact too, but a
        // third as fast and ten times the size on this picture).
        a.insert(a.end(), {"-c:v", "libx264rgb", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "bgr0"});
      } else {
        a.insert(a.end(), h264.begin(), h264.end());
        a.insert(a.end(), colour.begin(), colour.end());
      }
      // FLAC keeps the card's sound exactly, at its own rate.
      a.insert(a.end(), {"-c:a", "flac", "-f", "matroska"});
      break;
    case VideoContainer::Gif:
    case VideoContainer::AnimatedWebP:
    case VideoContainer::AnimatedPng:
      break;  // made above
    case VideoContainer::WebM:
      // AV1 through SVT at its fastest preset: on two cores three quarters of the H.264
      // above's speed, as fast as VP9 in real-time mode and a third of its size. Opus plays
      // at 48 kHz.
      a.insert(a.end(), {"-c:v", "libsvtav1", "-preset", "12", "-crf", "32", "-g", keyFrames,
                         "-pix_fmt", "yuv420p"});
      a.insert(a.end(), colour.begin(), colour.end());
      a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k", "-ar", "48000", "-f", "webm"});
      break;
  }
  a.push_back(FfmpegFileName(o.WorkingPath.empty() ? o.Path : o.WorkingPath));
  return a;
}

std::vector<std::string> SoundCutArguments(const VideoOptions& o) {
  std::vector<std::string> a;
  if (o.ClipFrom != 0 || o.ClipTo != UINT64_MAX) {
    // The sound of the stretch alone, cut to the sample.
    char from[32], length[32];
    std::snprintf(from, sizeof from, "%.6f", static_cast<double>(o.ClipFrom) * VideoRateDenominator / VideoRateNumerator);
    a.insert(a.end(), {"-ss", from});
    if (o.ClipTo != UINT64_MAX) {
      std::snprintf(length, sizeof length, "%.6f",
                    static_cast<double>(o.ClipTo - o.ClipFrom) * VideoRateDenominator / VideoRateNumerator);
      a.insert(a.end(), {"-t", length});
    }
  }
  return a;
}

bool HasSoxResampler(const std::string& ffmpeg) {
  FfmpegPipe probe;
  std::string reason;
  return probe.Start(ffmpeg, {"-hide_banner", "-loglevel", "quiet", "-nostdin", "-f", "lavfi", "-i",
                              "anullsrc=r=44100:cl=stereo", "-t", "0.05", "-af", "aresample=48000:resampler=soxr",
                              "-f", "null", "-"},
                     reason) &&
         probe.Finish(reason);
}

double VideoSeconds(const VideoOptions& o, uint64_t videoFrames) {
  return static_cast<double>(videoFrames) * static_cast<double>(o.Rate.Denominator) / static_cast<double>(o.Rate.Numerator);
}

// ---- The recorder ------------------------------------------------------------------------

bool VideoRecorder::Start(const VideoOptions& options, std::string& reason) {
  options_ = options;
  const VideoPixels pixels =
      options.Lossless || IsAnimatedPicture(options.Container) ? VideoPixels::Bgr0 : VideoPixels::Yuv420;
  const int drawn = IsAnimatedPicture(options.Container) ? AnimatedDrawHeight(options.Height) : options.Height;
  converter_ = std::make_unique<VideoFrameConverter>(options.Width, drawn, pixels);
  converter_->UseScaling(options.Scaler);
  padder_.reset();
  if (options.FrameWidth > options.Width)
    padder_ = std::make_unique<FramePadder>(pixels, options.Width, options.FrameWidth, drawn);
  rate_.reset();
  if (!options.Rate.IsMachines() || options.Blend)
    rate_ = std::make_unique<FrameRateConverter>(options.Rate, options.Blend,
                                                 padder_ ? padder_->FrameBytes() : converter_->FrameBytes());
  lastBoundary_ = 0;
  frames_ = 0;
  failed_ = false;
  failure_.clear();
  progress_ = std::make_unique<ProgressLine>("picture", "frame", options.Progress);
  // Asked only now, once the frames' memory is had.
  if (options.SoxrIfThere) options_.Soxr = HasSoxResampler(options.Ffmpeg);
  return ffmpeg_.Start(options.Ffmpeg, FfmpegArguments(options_), reason);
}

void VideoRecorder::Advance(uint64_t now) {
  const uint64_t boundary = now / pc::DotsPerFrame;
  if (boundary <= lastBoundary_) return;
  const uint64_t count = boundary - lastBoundary_;
  lastBoundary_ = boundary;
  Emit(count);
}

double VideoRecorder::FramesPerSecond() {
  return static_cast<double>(VideoRateNumerator) / VideoRateDenominator;
}

bool VideoRecorder::Write(const uint8_t* frame) {
  if (ffmpeg_.Write(frame, padder_ ? padder_->FrameBytes() : converter_->FrameBytes(), failure_)) return true;
  failed_ = true;
  pc::RequestStop(1);  // no use running on
  return false;
}

void VideoRecorder::Emit(uint64_t count) {
  if (failed_) return;
  const pc::DisplayView view = pc::Display();
  for (uint64_t i = 0; i < count; ++i) {
    // Repeats cost no conversion.
    if (frames_ < options_.ClipFrom || frames_ >= options_.ClipTo) {
      ++frames_;  // outside the stretch recorded
      continue;
    }
    const uint8_t* frame = converter_->Convert(view, BlinkOnInFrame(frames_));
    if (padder_) frame = padder_->Pad(frame);
    const bool written = rate_ ? rate_->Feed(frame, padder_ ? padder_->FrameBytes() : converter_->FrameBytes(),
                                             [this](const uint8_t* f) { return Write(f); })
                               : Write(frame);
    if (!written) return;
    ++frames_;
  }
  progress_->Update(frames_, options_.ExpectedFrames, FramesPerSecond());
}

bool VideoRecorder::Finish(std::string& reason) {
  // The screen as the program left it: the frame after the last one the clock crossed, and
  // the frames it is held for.
  Emit(1 + options_.HoldFrames);
  if (rate_ && !failed_) rate_->Flush([this](const uint8_t* f) { return Write(f); });
  if (failed_) {
    ffmpeg_.Kill();
    reason = failure_;
    return false;
  }
  progress_->Finish(frames_, options_.ExpectedFrames, FramesPerSecond(),
                    " (" + std::to_string(converter_->Conversions()) + " drawn, the rest repeats)");
  if (!ffmpeg_.Finish(reason)) return false;
  const bool mp4 = options_.Container == VideoContainer::Mp4 || options_.Container == VideoContainer::QuickTime;
  if (mp4 && !options_.SubtitlePath.empty())
    return TurnSubtitleTracksOff(options_.WorkingPath.empty() ? options_.Path : options_.WorkingPath, reason);
  return true;
}
