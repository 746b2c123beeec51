// The main loop: the 30 pages one after another, each faded out, drawn, faded in, then held
// or crossed by the swarm, until Esc has been pressed and the fade-out has finished.
#pragma once

#include <cstdint>

extern uint8_t PageNumber;
extern uint8_t PageFirstLine;  // PageLines number of the current page's first line
extern uint8_t HoldCounter;
extern uint8_t SwarmEntering, SwarmLeaving;
extern int16_t SwarmOffset;

void RunPages();
void HoldPage(uint8_t hold);
void RunSwarm(uint8_t hold);
void ResetPageCycle();
