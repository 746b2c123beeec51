// The DAC's 256 entries, written and read through the VGA's index and data ports.
#pragma once

#include <cstdint>

void SetColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void GetColor(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);

// What the DAC is given for a working-copy component: its value when above 0, else 0.
inline uint8_t Shown(int8_t component) { return component > 0 ? static_cast<uint8_t>(component) : 0; }
