/*
 * Storage for the page cycle's shared position, zero at program start.
 */
#include "effects/presentation_state.h"

uint8_t PageFirstLine = 0;
int16_t SwarmOffset = 0;
