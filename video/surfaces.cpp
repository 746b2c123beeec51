#include "video/surfaces.h"

#include <cstring>

#include "pc/pc.h"

namespace {
constexpr uint16_t SurfaceBytes = 64000;
constexpr uint16_t VideoSegment = 0x1001;  // where the run-time's checks in this unit report
void* VirtualAllocation = nullptr;          // the heap block itself, kept only to free it
}  // namespace

Surface ScreenSurface = pc::GraphicsMemory;
Surface VirtualSurface = nullptr;

void ResetSurfaces() {
  ScreenSurface = pc::GraphicsMemory;
  VirtualSurface = nullptr;
  VirtualAllocation = nullptr;
}

namespace {

// The inner step of every effect: a shift-and-add offset in 16 bits, no multiply, no clip.
inline uint16_t PixelOffset(int16_t x, int16_t y) {
  const uint16_t row = static_cast<uint16_t>(y);
  return static_cast<uint16_t>((row << 8) + (row << 6) + static_cast<uint16_t>(x));
}

}  // namespace

void PutPixel(int16_t x, int16_t y, uint8_t colour, Surface surface) { surface[PixelOffset(x, y)] = colour; }

uint8_t GetPixel(int16_t x, int16_t y, Surface surface) { return surface[PixelOffset(x, y)]; }

void SetUpVirtual() {
  VirtualAllocation = pc::HeapAllocate(SurfaceBytes);
  if (!VirtualAllocation) pc::RunError(pc::HeapOverflow, PC_HERE(VideoSegment));
  VirtualSurface = static_cast<Surface>(VirtualAllocation);
}

void ShutDownVirtual() {
  pc::HeapFree(VirtualAllocation, SurfaceBytes);
  VirtualAllocation = nullptr;
}

void Flip(Surface source, Surface destination) { std::memcpy(destination, source, SurfaceBytes); }

void Cls(Surface surface, uint8_t colour) { std::memset(surface, colour, SurfaceBytes); }
