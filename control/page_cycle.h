// The main loop: the 30 pages one after another, each faded out, drawn, faded in, then held
// or crossed by the swarm, until Esc has been pressed and the fade-out has finished.
#pragma once

#include <cstdint>

extern uint8_t HoldCounter;  // the hold's and the rest's count; the tests set and read it

void RunPages();
void HoldPage(uint8_t hold);
void RunSwarm(uint8_t hold);
void ResetPageCycle();
