// Whether a video ffmpeg has written is whole: ffmpeg may exit 0 after "Error writing
// trailer" (a disk that filled up as it wrote the index), and a stand-in or a broken build
// may write nothing. Read from the file itself, without ffprobe: an MP4 or QuickTime file's
// top-level boxes reach exactly to its end and hold the index ('moov') and the media
// ('mdat'); a Matroska or WebM file is an EBML header and one Segment of the size it says,
// holding its tracks, clusters and the cues (the index a player seeks by); an animated
// picture ends as its format ends: a GIF with its trailer, a WebP at the RIFF size it states,
// a PNG with its IEND chunk.
#pragma once

#include <string>

#include "host/headless/video_recorder.h"

// True when the file at `path` is a whole video of `container`; else false with what is
// wrong ("no index ('moov' box)", "the file ends inside its Segment", ...). A device or
// pipe, which cannot be read back, counts as whole.
bool VideoFileIsWhole(const std::string& path, VideoContainer container, std::string& reason);
