// The text screen's palette fades, before the graphics mode and after it.
#pragma once

void TextFadeOut();
void PrepareTextFadeIn();
void TextFadeIn();
void ResetTextFades();
