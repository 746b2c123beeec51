#include "video/video_mode.h"

#include "pc/pc.h"

void SetVideoMode(uint8_t mode) { pc::SetVideoMode(mode); }

// Wait while a retrace is under way, then for the next one to begin: never twice in one.
void WaitRetrace() { pc::WaitForVerticalRetrace(); }
