// The main loop: the 30 pages one after another, each faded out, drawn, faded in, then held
// or crossed by the swarm, until Esc has been pressed and the fade-out has finished.
#pragma once

#include <cstdint>

extern uint8_t PageNumber;
extern uint8_t HoldCounter;
extern uint8_t SwarmEntering, SwarmLeaving;

void RunPages();
void HoldPage(uint8_t hold);
void RunSwarm(uint8_t hold);
void ResetPageCycle();
