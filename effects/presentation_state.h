// The page cycle's position, which the page renderer and the swarm read: the cycle in
// control/ moves it on, the effects only look at it.
#pragma once

#include <cstdint>

extern uint8_t PageFirstLine;  // PageLines number of the current page's first line
extern int16_t SwarmOffset;    // added to every dot's x: where the swarm stands on its way
