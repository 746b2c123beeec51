// One capture from its options to its files: the sound pass and the picture pass of a video,
// the outputs written under temporary names and renamed when complete, every failure one
// line on stderr, and the temporary folder, partial files and ffmpeg gone however it ends.
#pragma once

#include "host/headless/capture_options.h"
#include "pc/host.h"

// Runs `program` (the intro) as the options ask; returns the exit code for the tool: the
// program's own, 1 when an output asked for could not be made, 128 + n after signal n.
int RunCapture(void (*program)(), const CaptureOptions& options);
