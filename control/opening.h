// The opening: the background fades in, the logo falls and lands with a squash, the panel
// slides in behind the torn strip, and the picture rises out of the grey.
#pragma once

#include <cstdint>

extern int32_t LogoPos;    // the logo's height in 1/256 pixel
extern int16_t LogoSpeed;  // 1/256 pixel per frame
extern uint16_t RevealX;
extern uint8_t RampTargets[80][3];

void PrepareScene();
void RunOpening();
void FadeInScene();
void DropLogo();
void BounceLogo();
void BuildPanelImage();
void RevealPanel();
void RampPicture();
void ResetOpening();
