// A picture of the screen as the machine shows it, for the capture tool's shots and the
// window's pictures alike.
#pragma once

#include <cstdint>
#include <string>

// Writes the displayed picture as an 8-bit indexed PNG whose palette is the DAC in force:
// 320x200 in the graphics mode, the 720x400 raster in text mode (the cursor and blinking
// text as machine frame `frame` shows them, frame_clock.h). False with a reason if not.
bool WriteShot(const std::string& path, uint64_t frame, std::string& reason);
