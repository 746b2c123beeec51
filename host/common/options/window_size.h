// The window's size as a viewer gives it (the window's --window, the settings file's key):
// its default, its limits, the words that state them, and the one reading of "WxH".
#pragma once

#include <string>

#include "host/common/pictures/scaler_choice.h"

// "WxH" or "W×H", from 320x240 to 7680x5760. The largest is the capture's largest picture:
// the scalers are tried that far, and the picture's texture (the monitor's look is handed
// over as one) stays within 8192 texels a side, which graphics cards commonly take (SDL itself
// refuses windows past 16384).
constexpr int MinimumWindowWidth = 320, MinimumWindowHeight = 240;
constexpr int MaximumWindowWidth = LargestPictureWidth, MaximumWindowHeight = LargestPictureHeight;
// The size a window opens at when nothing asks for another: three times the 4:3 picture.
constexpr int DefaultWindowWidth = 960, DefaultWindowHeight = 720;
constexpr const char* WindowSizeWords = "WIDTHxHEIGHT from 320x240 to 7680x5760";

// `width` and `height` untouched when `text` is not a size within the limits.
bool ParseWindowSize(const std::string& text, int& width, int& height);
// "960x720", as the settings file writes a size.
std::string WindowSizeText(int width, int height);
