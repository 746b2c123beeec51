// F12 in the window: the frame on screen as the capture tool writes it (320x200, or the text
// raster) and the window's picture at the window's size, both named by the frame. A name that
// is taken (an earlier run's picture of the same frame) is kept, and the new pictures take a
// counter, so no file is ever replaced (the intro's own included).
#pragma once

#include <cstdint>
#include <string>

#include "host/common/pictures/scaler_choice.h"

// `shown` the machine frame on screen, `width` x `height` the window's drawable size (0: no
// room). On success `status` says where they went, else why not.
bool WriteWindowPictures(const std::string& folder, const std::string& name, uint64_t shown, Scaling scaling, int width,
                         int height, std::string& status);
