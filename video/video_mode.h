// Mode switching and the frame clock.
#pragma once

#include <cstdint>

constexpr uint8_t GraphicsVideoMode = 0x13;
constexpr uint8_t TextVideoMode = 0x03;

void SetVideoMode(uint8_t mode);
void WaitRetrace();
