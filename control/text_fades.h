// The text screen's palette fades, before the graphics mode and after it.
#pragma once

#include <cstdint>

extern int8_t TextPalette[256][3];  // working copy of the DAC; runs below zero while fading

void TextFadeOut();
void PrepareTextFadeIn();
void TextFadeIn();
void ResetTextFades();
