// The resource area: the two sound-driver images and the GDM module, appended to our own
// executable right behind its load image.
#pragma once

#include <cstdint>

constexpr uint16_t UltrasoundDriverOffset = 0;
constexpr uint16_t BlasterDriverOffset = 12278;
constexpr uint32_t ModuleOffset = 22708;

// The program's own file, opened by name in the current directory.
extern const char ProgramFileName[];

extern int32_t ResourceBase;  // file offset of the resource area's first byte

void LocateResources();
void ResetResourceArea();
