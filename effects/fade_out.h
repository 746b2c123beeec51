// The closing fade: entry 1 and entries 16..255 go to black, the logo's 2..15 stay lit.
#pragma once

#include <cstdint>

extern uint8_t FadeStepCount;
extern uint8_t IntroDone;

void FadeStep();
void FadeOutAll();
void ResetFadeOut();
