// The opening: the background fades in, the logo falls and lands with a squash, the panel
// slides in behind the torn strip, and the picture rises out of the grey.
#pragma once

#include <cstdint>

extern int32_t LogoPos;  // the logo's height in 1/256 pixel; the tests follow the fall by it

void PrepareScene();
void RunOpening();
void FadeInScene();
void DropLogo();
void BounceLogo();
void BuildPanelImage();
void RevealPanel();
void RampPicture();
void ResetOpening();
