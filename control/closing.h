// The closing: the logo, alone on the black screen, steps right, rests, and slides out to
// the left; then the credits screen goes into text memory, still unseen.
#pragma once

#include <cstdint>

extern int8_t LogoX;

void SlideLogoOut();
void ShowCredits();
void ResetClosing();
