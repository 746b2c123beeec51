// The 320x200 drawing planes: the visible screen and one off-screen surface.
#pragma once

#include <cstdint>

using Surface = uint8_t*;  // a surface is named by the address of its first byte

extern Surface ScreenSurface;   // display memory of mode 13h
extern Surface VirtualSurface;  // the off-screen plane, from SetUpVirtual to ShutDownVirtual

void PutPixel(int16_t x, int16_t y, uint8_t colour, Surface surface);
uint8_t GetPixel(int16_t x, int16_t y, Surface surface);
void SetUpVirtual();
void ShutDownVirtual();
void Flip(Surface source, Surface destination);
void Cls(Surface surface, uint8_t colour);
void ResetSurfaces();
