// Whether the machine has a graphics card to draw on, as far as can be told before anything
// slow is opened (graphics_device_posix.cpp, graphics_device_windows.cpp).
#pragma once

bool HasGraphicsDevice();
