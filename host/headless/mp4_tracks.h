// MP4 and QuickTime files as ffmpeg writes them: the tracks' own flags, which its muxer does
// not let one set. A player shows a track that is "enabled" unless told otherwise, and the
// muxer enables the first subtitle track whatever its disposition says.
#pragma once

#include <string>

// Clears the "enabled" flag of every subtitle (timed text) track of the finished file at
// `path`, in place; the viewer turns the track on. False with a reason when the file cannot
// be read or written, or holds no movie box.
bool TurnSubtitleTracksOff(const std::string& path, std::string& reason);
