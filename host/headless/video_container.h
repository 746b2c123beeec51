// The file formats a recording can take, chosen by the file's extension: the videos (with
// their sound) and the animated pictures (without).
#pragma once

enum class VideoContainer { Mp4, QuickTime, Matroska, WebM, Gif, AnimatedWebP, AnimatedPng };
